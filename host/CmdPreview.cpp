// qorhost preview NAME: the records that an export of the set would write, as the values lists
// of a preview run, printed as a table; nothing is written.
//
// The plug-in contract gives a host no preview (the export-set editor window has it), so this
// command runs the export plug-in's preview from the library's code linked into qorhost, over
// the same export set and readings dataset that `qorhost export` hands to the loaded library.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Commands.h"
#include "Dialogs.h"
#include "ExportSession.h"
#include "HostDatabase.h"
#include "HostText.h"
#include "JsonLines.h"
#include "Progress.h"
#include "Unit_PluginExport1HarbelText.h"

namespace qorhost {

namespace {

// Flags, as their value names are empty; RunPreview refuses both together and turns either one
// into the scripted message-box answer.
const OptionSpec kYes{"yes", "", "answer Yes when asked whether the billing file may be replaced"};
const OptionSpec kNo{"no", "", "answer No when asked whether the billing file may be replaced"};

// The values-list columns shown, with their headings.
struct PreviewColumn {
  // Position in the values list that a preview run hands to the callback; kColumns skips positions
  // 2 and 12, so those values are never shown.
  int index;
  const char* heading;
};
// The headings also serve as the keys of each JSON row's values object.
const PreviewColumn kColumns[] = {{0, "SITE"},    {1, "SERIALNO"},     {3, "STREET"},
                                  {4, "NO1"},     {5, "NO2"},          {6, "CSTNAME"},
                                  {7, "SITELCT"}, {8, "ADC_VALF"},     {9, "SBH_VALF"},
                                  {10, "VALF"},   {11, "CONSUMPTION"}, {13, "DT_RDT_DATE"}};

// Questions go to the terminal (or the scripted answer); error boxes are remembered, as the
// preview reports its failures in one.
class PreviewDialogs : public rtl::DialogService {
 public:
  // Texts of the error boxes in the order shown; the last one becomes the JSON result's error, and
  // any of them makes the exit code 1.
  std::vector<std::string> errors;

  rtl::ModalResult MessageBox(const rtl::String& text, rtl::MsgDlgType type,
                              unsigned buttons) override {
    // The error is remembered and then still shown by the native service, so the box is answered
    // just as it would be without this class.
    if (type == rtl::MsgDlgType::Error) errors.push_back(ToUtf8(text));
    return rtl::NativeDialogService().MessageBox(text, type, buttons);
  }
  bool SaveDialog(const rtl::SaveDialogOptions& options, rtl::String& fileName) override {
    return rtl::NativeDialogService().SaveDialog(options, fileName);
  }
};

class ScopedDialogs {
 public:
  // SetDialogService answers the service it replaces, which the destructor puts back even when the
  // export throws; copying is deleted so that restore happens only once.
  explicit ScopedDialogs(rtl::DialogService& service) : saved_(rtl::SetDialogService(&service)) {}
  ~ScopedDialogs() { rtl::SetDialogService(saved_); }
  ScopedDialogs(const ScopedDialogs&) = delete;
  ScopedDialogs& operator=(const ScopedDialogs&) = delete;

 private:
  rtl::DialogService* saved_;
};

using Row = std::vector<std::string>;

void PrintTable(const std::vector<Row>& rows) {
  std::vector<size_t> widths;
  for (const PreviewColumn& column : kColumns) widths.push_back(std::string(column.heading).size());
  // Widths start at the headings' lengths and widen to each cell's length after FromUtf8 rather
  // than its UTF-8 bytes: heading "SITE" (4) with a cell "12345678" gives 8. Every row has one
  // cell per kColumns entry, so widths[i] exists.
  for (const Row& row : rows)
    for (size_t i = 0; i < row.size(); ++i)
      widths[i] = std::max(widths[i], FromUtf8(row[i]).size());
  const auto print = [&](const Row& row) {
    std::string line;
    for (size_t i = 0; i < row.size(); ++i) {
      line += row[i];
      // Pads to the column's width plus two blanks, and not after the last cell: width 8 and cell
      // "AB" get 8 blanks.
      if (i + 1 < row.size()) line += std::string(widths[i] - FromUtf8(row[i]).size() + 2, ' ');
    }
    std::printf("%s\n", TerminalSafe(line).c_str());
  };
  Row headings;
  for (const PreviewColumn& column : kColumns) headings.push_back(column.heading);
  print(headings);
  for (const Row& row : rows) print(row);
  std::printf("%zu records\n", rows.size());
}

int RunPreview(const Options& options) {
  // Exactly one NAME, and --yes excludes --no; setenv overwrites any answer already in the
  // environment, and it is set before the plug-in runs.
  if (options.Positional().size() != 1) throw UsageError("give exactly one export set NAME");
  if (options.Has(kYes.name) && options.Has(kNo.name)) throw UsageError("give --yes or --no");
  if (options.Has(kYes.name)) ::setenv("LHARBEL_MESSAGEBOX_ANSWER", "Yes", 1);
  if (options.Has(kNo.name)) ::setenv("LHARBEL_MESSAGEBOX_ANSWER", "No", 1);

  const std::unique_ptr<Database> database = OpenDatabase(options);
  const std::unique_ptr<ExportSetStore> store = MakeExportSetStore(*database);
  // desc is declared before plugin, so it is destroyed after the plug-in that points to it.
  HostExportDesc desc(*database, *store, FindExportSet(*store, options.Positional()[0]));
  harbel::TPluginExport1HarbelText plugin;
  plugin.SetExportDesc(&desc);

  PreviewDialogs dialogs;
  // Declared after dialogs, so the previous service is restored before dialogs is destroyed.
  const ScopedDialogs scopedDialogs(dialogs);
  const bool json = options.Has(JsonOption().name);
  // State reaches the callback only through its self pointer: count grows in both modes, rows are
  // kept only for the table, and json writes each row at once.
  struct Preview {
    std::vector<Row> rows;
    int64_t count = 0;
    std::unique_ptr<JsonLinesWriter> json;
  } preview;
  if (json) preview.json = std::make_unique<JsonLinesWriter>(stdout);
  try {
    // The callback captures nothing and gets the preview through self, paired with &preview below.
    plugin.RunExport({[](void* self, rtl::TStringList& values) {
                        auto& preview = *static_cast<Preview*>(self);
                        ++preview.count;
                        Row row;
                        for (const PreviewColumn& column : kColumns)
                          row.push_back(ToUtf8(values[column.index]));
                        if (!preview.json) {
                          preview.rows.push_back(std::move(row));
                          return;
                        }
                        JsonObject record;
                        for (size_t i = 0; i < row.size(); ++i)
                          record.Add(kColumns[i].heading, row[i]);
                        // Each record is one JSON line of type "row", its values keyed by the
                        // headings.
                        preview.json->Write(JsonObject().Add("type", "row").Add("values", record));
                      },
                      &preview});
  } catch (const std::exception& error) {
    // In JSON mode the failure is written as an error line first; rethrowing leaves the rest of
    // its handling to the caller.
    if (json)
      JsonLinesWriter(stdout).Write(JsonObject().Add("type", "error").Add("error", error.what()));
    throw;
  }
  if (json) {
    JsonObject result;
    result.Add("type", "result").Add("records", preview.count);
    // The result's error is null when no error box was shown, else the last error box's text.
    if (dialogs.errors.empty())
      result.AddNull("error");
    else
      result.Add("error", dialogs.errors.back());
    preview.json->Write(result);
  } else {
    PrintTable(preview.rows);
  }
  // Exit code 1 after any error box, even when records were produced.
  return dialogs.errors.empty() ? 0 : 1;
}

const CommandRegistration kPreview(
    {.name = "preview",
     .summary = "shows the records an export of a set would write, without writing them",
     .options = {DatabaseOption(), JsonOption(), kYes, kNo},
     .arguments = "NAME",
     .run = RunPreview});

}  // namespace

}  // namespace qorhost
