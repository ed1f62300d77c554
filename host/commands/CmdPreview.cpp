// qorhost preview NAME: the records that an export of the set would write, as the export-set
// editor's preview shows them, printed as a table; nothing is written.
//
// The plug-in contract gives a host no preview; the loaded library's editor window has one.
// Without a screen the editor plays a script: it clicks the preview button and saves the preview
// grid and the message boxes it showed to files, which this command reads back.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Commands.h"
#include "Environment.h"
#include "FreedMemory.h"
#include "ScriptFiles.h"
#include "String.h"
#include "SysUtils.h"
#include "TempFolder.h"
#include "contract/ExportSession.h"
#include "contract/HostText.h"
#include "report/JsonLines.h"
#include "report/Progress.h"
#include "store/HostDatabase.h"
#include "store/TimeRange.h"

namespace qorhost {

namespace {

const OptionSpec kYes{"yes", "", "answer Yes when asked whether the billing file may be replaced"};
const OptionSpec kNo{"no", "", "answer No when asked whether the billing file may be replaced"};

// The headings of the preview grid's columns: the names of the values they show.
std::string HeadingOf(const std::string& caption) {
  static const std::pair<const char*, const char*> kHeadings[] = {{"Site", "SITE"},
                                                                  {"Fab.No.", "SERIALNO"},
                                                                  {"Street", "STREET"},
                                                                  {"No 1", "NO1"},
                                                                  {"No 2", "NO2"},
                                                                  {"Custommer", "CSTNAME"},
                                                                  {"Meter Location", "SITELCT"},
                                                                  {"ADC Value", "ADC_VALF"},
                                                                  {"EX Value", "SBH_VALF"},
                                                                  {"Value", "VALF"},
                                                                  {"Consumption", "CONSUMPTION"},
                                                                  {"Date", "DT_RDT_DATE"}};
  for (const auto& [known, heading] : kHeadings) {
    if (caption == known) return heading;
  }
  return caption;
}

using Row = std::vector<std::string>;

// The characters of a text beyond plain ASCII, as CharacterCount counts them.
size_t CountBeyondAscii(std::string_view utf8);

// The characters of a text as the table counts them: its UTF-16 code units. Well-formed UTF-8
// is counted in place; anything else as FromUtf8 decodes it.
size_t CharacterCount(std::string_view utf8) {
  unsigned char high = 0;
  for (const char c : utf8) high |= static_cast<unsigned char>(c);
  return high < 0x80 ? utf8.size() : CountBeyondAscii(utf8);
}

// A cell as the table measures it: its CharacterCount, and whether a terminal would take
// nothing in it as a control (TerminalSafe leaves it as it is), which most cells are.
struct CellMeasure {
  size_t characters;
  bool plain;
};
// Measure by a scan of each byte on its own, for any text.
CellMeasure MeasureAnyText(std::string_view utf8) {
  bool high = false, control = false, c2 = false;  // C2 leads the C1 controls' UTF-8
  for (const char c : utf8) {
    const auto code = static_cast<unsigned char>(c);
    control |= code < 0x20 || code == 0x7F;
    high |= code >= 0x80;
    c2 |= code == 0xC2;
  }
  if (!high) return {utf8.size(), !control};
  return {CountBeyondAscii(utf8), !control && !c2};
}

CellMeasure Measure(std::string_view utf8) {
  // In one pass while the text holds ASCII and two-byte characters alone, as most do.
  bool control = false, c2 = false;
  size_t characters = 0;
  for (size_t i = 0; i < utf8.size(); ++characters) {
    const auto code = static_cast<unsigned char>(utf8[i]);
    if (code < 0x80) {
      control |= code < 0x20 || code == 0x7F;
      ++i;
    } else if (code >= 0xC2 && code <= 0xDF && i + 1 < utf8.size() &&
               (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) {
      c2 |= code == 0xC2;
      i += 2;
    } else {
      return MeasureAnyText(utf8);
    }
  }
  return {characters, !control && !c2};
}

size_t CountBeyondAscii(std::string_view utf8) {
  size_t count = 0;
  for (size_t i = 0; i < utf8.size();) {
    const auto byte = [&](size_t at) { return static_cast<unsigned char>(utf8[at]); };
    const unsigned char lead = byte(i);
    size_t length = 1;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    if (lead < 0x80) {
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return FromUtf8(utf8).size();
    }
    if (length > 1) {
      if (i + length > utf8.size() || byte(i + 1) < low || byte(i + 1) > high)
        return FromUtf8(utf8).size();
      for (size_t k = 2; k < length; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return FromUtf8(utf8).size();
    }
    count += length == 4 ? 2 : 1;
    i += length;
  }
  return count;
}

// Standard output through a buffer that lines are written into in place.
class TableOutput {
 public:
  ~TableOutput() { Flush(); }
  // Where `size` more bytes may be written; Keep takes them up to where they end.
  char* Room(size_t size) {
    if (capacity_ - used_ < size) {
      Flush();
      if (capacity_ < size) {
        capacity_ = std::max(size, kPiece);
        buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
      }
    }
    return buffer_.get() + used_;
  }
  void Keep(const char* end) { used_ = static_cast<size_t>(end - buffer_.get()); }
  void Flush() {
    if (used_ > 0) std::fwrite(buffer_.get(), 1, used_, stdout);
    used_ = 0;
  }

 private:
  static constexpr size_t kPiece = size_t{1} << 20;
  std::unique_ptr<char[]> buffer_;
  size_t capacity_ = 0, used_ = 0;
};

void PrintTable(const Row& headings, const SavedGrid& grid) {
  const size_t columns = headings.size();
  std::vector<size_t> widths;
  for (const std::string& heading : headings) widths.push_back(CharacterCount(heading));
  // Each cell's character count, counted once; 255 stands for 255 or more, counted again. The
  // rows with a cell a terminal may take as a control are checked again as a whole line.
  std::vector<uint8_t> counts(grid.RowCount() * columns);
  std::vector<bool> plainRows(grid.RowCount(), true);
  for (size_t row = 0; row < grid.RowCount(); ++row) {
    for (size_t i = 0; i < columns; ++i) {
      const std::string_view text = grid.Cell(row, i);
      const CellMeasure cell =
          grid.PrintableAscii(row, i) ? CellMeasure{text.size(), true} : Measure(text);
      counts[row * columns + i] = static_cast<uint8_t>(std::min<size_t>(cell.characters, 255));
      widths[i] = std::max(widths[i], cell.characters);
      if (!cell.plain) plainRows[row] = false;
    }
  }
  size_t padding = 0;  // the most blanks a line takes
  for (const size_t width : widths) padding += width + 2;
  // Cells and blanks go in by whole blocks, which may reach this far past their end.
  constexpr size_t kBlock = 16;
  static_assert(kBlock <= SavedGrid::kReadableAfterCell);
  static const std::string kBlanks(kBlock, ' ');
  TableOutput output;
  // Adds a line of `size` bytes of cells to the output from its cells and their character
  // counts; `plain` when no cell holds anything a terminal may take as a control. `copy` puts a
  // cell's text in place and answers where it ends.
  const auto print = [&](const auto& cell, const auto& count, size_t size, bool plain,
                         const auto& copy) {
    char* const start = output.Room(size + padding + 1 + kBlock);
    char* end = start;
    for (size_t i = 0; i < columns; ++i) {
      const std::string_view text = cell(i);
      end = copy(end, text);
      if (i + 1 < columns) {
        const size_t blanks = widths[i] - count(i, text) + 2;
        for (size_t at = 0; at < blanks; at += kBlock)
          std::memcpy(end + at, kBlanks.data(), kBlock);
        end += blanks;
      }
    }
    const std::string_view line(start, static_cast<size_t>(end - start));
    if (!plain && !Measure(line).plain) {
      const std::string safe = TerminalSafe(line);
      output.Keep(start);
      end = output.Room(safe.size() + 1);
      end = std::copy(safe.begin(), safe.end(), end);
    }
    *end++ = '\n';
    output.Keep(end);
  };
  size_t headingsSize = 0;
  for (const std::string& heading : headings) headingsSize += heading.size();
  print([&](size_t i) { return std::string_view(headings[i]); },
        [](size_t, std::string_view text) { return CharacterCount(text); }, headingsSize, false,
        [](char* end, std::string_view text) { return std::copy(text.begin(), text.end(), end); });
  for (size_t row = 0; row < grid.RowCount(); ++row) {
    print([&](size_t i) { return grid.Cell(row, i); },
          [&](size_t i, std::string_view text) {
            const uint8_t count = counts[row * columns + i];
            return count < 255 ? count : CharacterCount(text);
          },
          grid.RowSize(row), plainRows[row],
          [](char* end, std::string_view text) {
            for (size_t at = 0; at < text.size(); at += kBlock)
              std::memcpy(end + at, text.data() + at, kBlock);
            return end + text.size();
          });
  }
  output.Flush();
  std::printf("%zu records\n", grid.RowCount());
}

// A value of the grid as JSON: the readings and the consumption as numbers, the date (in the
// locale's short form on the grid) in ISO 8601, null for an empty cell of either.
void AddValue(JsonObject& record, const std::string& heading, std::string_view text) {
  static const char* const kNumbers[] = {"ADC_VALF", "SBH_VALF", "VALF", "CONSUMPTION"};
  const bool number =
      std::find(std::begin(kNumbers), std::end(kNumbers), heading) != std::end(kNumbers);
  const bool date = heading == "DT_RDT_DATE";
  if ((number || date) && text.empty()) {
    record.AddNull(heading);
    return;
  }
  const rtl::String value = rtl::Utf8ToString(text);
  double parsed = 0;
  if (number && rtl::TryStrToFloat(value, parsed)) {
    record.Add(heading, parsed);
  } else if (rtl::TDateTime day; date && rtl::TryStrToDate(value, day)) {
    record.Add(heading, IsoDate(day));
  } else {
    record.Add(heading, std::string(text));
  }
}

void PrintJson(const Row& headings, const SavedGrid& grid, const std::vector<std::string>& errors) {
  JsonLinesWriter json(stdout);
  for (size_t row = 0; row < grid.RowCount(); ++row) {
    JsonObject record;
    for (size_t i = 0; i < headings.size(); ++i) AddValue(record, headings[i], grid.Cell(row, i));
    json.Write(JsonObject().Add("type", "row").Add("values", record));
  }
  JsonObject result;
  result.Add("type", "result").Add("records", static_cast<int64_t>(grid.RowCount()));
  if (errors.empty())
    result.AddNull("error");
  else
    result.Add("error", errors.back());
  json.Write(result);
}

std::string Utf8Path(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// Whether the set's folder holds a file of the set's file name, which the preview asks about.
bool BillingFileExists(const ExportSetRecord& set) {
  const std::filesystem::path name = set.fileName.value_or("");
  return !set.folder.value_or("").empty() &&
         std::filesystem::is_regular_file(std::filesystem::path(*set.folder) / name.filename());
}

// Opens the editor on the set, which plays the script, and closes it as the application does
// when it ends. Answers whether the billing file existed.
bool RunEditor(const Options& options) {
  ExportSession session(options, options.Positional()[0]);
  std::optional<ProgressDisplay> progress;
  if (ProgressShown() && !options.Json()) {
    session.desc().ObserveRecords([&progress](TDataSet&, int32_t recNo, int32_t count) {
      if (!progress) progress.emplace(stderr, count, TerminalWidth());
      progress->Update(recNo);
    });
  }
  const bool fileExisted = BillingFileExists(session.desc().Record());
  session.Run([&] {
    session.plugin().CreateEditor();
    if (progress) progress->Finish();
    session.library().close();
  });
  return fileExisted;
}

int RunPreview(const Options& options) {
  if (options.Positional().size() != 1) throw UsageError("give exactly one export set NAME");
  if (options.Has(kYes.name) && options.Has(kNo.name)) throw UsageError("give --yes or --no");
  const bool json = options.Has(JsonOption().name);

  const TempFolder folder;
  const std::filesystem::path gridFile = folder.Path() / "preview.txt";
  const std::filesystem::path boxesFile = folder.Path() / "boxes.txt";
  // The library's windows and message boxes read these when they first need them.
  SetEnvironmentVariable("LHARBEL_FORMS_SCRIPT", "quiet\nsave-boxes " + Utf8Path(boxesFile) +
                                                     "\nclick dxBarLargeButtonDataPreview\n"
                                                     "save-grid cxViewPreview " +
                                                     Utf8Path(gridFile) + "\n");
  if (options.Has(kYes.name)) SetEnvironmentVariable("LHARBEL_MESSAGEBOX_ANSWER", "Yes");
  if (options.Has(kNo.name)) SetEnvironmentVariable("LHARBEL_MESSAGEBOX_ANSWER", "No");

  // The editor's grid, freed when the editor closes, makes room for reading the saved grid.
  KeepFreedMemoryForReuse();
  const bool fileExisted = RunEditor(options);
  const SavedGrid grid = ReadSavedGrid(gridFile);
  std::vector<std::string> errors;
  for (const SavedBox& box : ReadSavedBoxes(boxesFile))
    if (box.kind == "Error") errors.push_back(box.text);

  Row headings;
  for (const std::string& caption : grid.captions) headings.push_back(HeadingOf(caption));
  if (json)
    PrintJson(headings, grid, errors);
  else
    PrintTable(headings, grid);
  if (!errors.empty() && fileExisted && !options.Has(kYes.name) && !options.Has(kNo.name))
    std::fprintf(stderr, "%s\n", kOverwriteHint);
  if (!errors.empty() && json) throw std::runtime_error(errors.back());
  return errors.empty() ? 0 : 1;
}

const CommandRegistration kPreview(
    {.name = "preview",
     .summary = "shows what an export of a set would write, writing nothing",
     .options = {kYes, kNo},
     .arguments = "NAME",
     .example = "qorhost preview Meters\nqorhost preview Meters --yes --json",
     .run = RunPreview});

}  // namespace

}  // namespace qorhost
