// qorhost sets: the export sets kept in the database. A new set is attached to the library's
// export plug-in first, which completes it (columns, plug-in id, time range, remembered folder),
// as the meter-reading application does with a new export set.
#include <cstdio>
#include <filesystem>
#include <string>

#include "Commands.h"
#include "SysUtils.h"
#include "contract/ExportSession.h"
#include "contract/HostText.h"
#include "report/JsonLines.h"
#include "store/HostDatabase.h"
#include "store/TimeRange.h"

namespace qorhost {

namespace {

// The create action's options. --folder and --output-folder are made absolute against the current
// directory before they are checked and stored, so a relative "out" is kept as, say, "/work/out".
const OptionSpec kFolder{"folder", "DIR", "the folder of the billing file"};
const OptionSpec kFile{"file", "NAME", "the billing file's name"};
const OptionSpec kRange{"range", "RANGE",
                        "the readings to export: Up-to-date (the latest of every site), Today, "
                        "Yesterday, This Month, Last Month, This Year, Last Year, Custom, or "
                        "their codes 1, 10, 11, 20, 21, 40, 41, 255"};
const OptionSpec kFrom{"from", "DATE", "first day of a custom range (YYYY-MM-DD)"};
const OptionSpec kTo{"to", "DATE", "last day of a custom range (YYYY-MM-DD)"};
const OptionSpec kOutputFolder{"output-folder", "DIR",
                               "write the file there and leave the folder's file untouched"};
const OptionSpec kDescription{"description", "TEXT", "what the set is for"};
const OptionSpec kMakeFolders{"mkdir", "", "create the folder and the output folder when missing"};

// Clears whatever the variant held before it stores the new string. The length given to
// QorBStrAlloc counts UTF-16 code units, not UTF-8 bytes: "é" is 2 bytes in utf8 but a length of 1
// here.
void SetText(QorVariant& variant, const std::string& utf8) {
  const std::u16string text = FromUtf8(utf8);
  QorVariantClear(&variant);
  variant.vt = qvtString;
  variant.strVal = QorBStrAlloc(text.data(), static_cast<uint32_t>(text.size()));
}

// A variant holding a string or a number, released when it goes.
struct Value {
  QorVariant variant;
  Value() { QorVariantInit(&variant); }
  explicit Value(const std::string& text) : Value() { SetText(variant, text); }
  ~Value() { QorVariantClear(&variant); }
  // Copying is deleted because two copies would each clear the same string when they go.
  Value(const Value&) = delete;
  Value& operator=(const Value&) = delete;
};

// Goes through u8string so that the returned std::string holds the path's UTF-8 bytes, whatever
// the narrow encoding of the platform.
std::string AbsoluteFolder(const std::string& folder) {
  const std::u8string text = std::filesystem::absolute(folder).u8string();
  return std::string(text.begin(), text.end());
}

// The set's folders must exist when it is exported; --mkdir creates them now.
void RequireFolder(const std::string& folder, bool create) {
  // The error_code overloads keep a missing or unreadable path from throwing filesystem_error. The
  // error from is_directory is not looked at; the next tests decide.
  std::error_code error;
  if (std::filesystem::is_directory(folder, error)) return;
  // A file, a FIFO or a link to nothing: the folder does exist, as something else.
  if (std::filesystem::exists(std::filesystem::symlink_status(folder, error)))
    throw std::runtime_error("Cannot use folder \"" + folder + "\": it is not a folder");
  if (!create)
    throw std::runtime_error("the folder " + folder +
                             " does not exist; --mkdir creates it with the set");
  // create_directories also makes every missing parent: for "a/b/c" with only "a" present it
  // creates "a/b" and "a/b/c".
  std::filesystem::create_directories(folder, error);
  if (error)
    throw std::runtime_error("Cannot create folder \"" + folder + "\": " + error.message());
}

// Besides parsing, the text must be exactly 10 characters long. So "2024-3-1" is refused even if
// DayNumberOfIsoDate would read it. The day number comes back as a double, the form stored in a
// qvtDouble variant.
double DateOption(const Options& options, const OptionSpec& option) {
  const std::optional<double> day = DayNumberOfIsoDate(options.Value(option.name));
  if (!day || options.Value(option.name).size() != 10)
    throw UsageError("--" + option.name + " takes a date YYYY-MM-DD");
  return *day;
}

// Order of work: check the options, check the given folders, open the database, refuse a taken
// name, let the export plug-in fill a fresh record through desc, then apply the options over what
// the plug-in filled, and only then Save. Because the options are set after SetExportDesc, they
// win over the plug-in's values.
int CreateSet(const Options& options, const std::string& name) {
  if (!options.Has(kFile.name)) throw UsageError("give the billing file's name with --file");
  // Without --range the set exports Up-to-date readings.
  int code = trUpToDate;
  if (options.Has(kRange.name)) {
    const std::optional<int> parsed = ParseTimeRange(options.Value(kRange.name));
    if (!parsed) throw UsageError("unknown time range '" + options.Value(kRange.name) + "'");
    code = *parsed;
  }
  // --from or --to alone turns the range into Custom. With an explicit range other than Custom
  // they are refused: "--from 2024-03-01" gives Custom, while "--range Today --from 2024-03-01" is
  // a usage error.
  const bool dates = options.Has(kFrom.name) || options.Has(kTo.name);
  if (dates && !options.Has(kRange.name)) code = trCustom;
  if (dates && code != trCustom) throw UsageError("--from and --to belong to a Custom range");
  // The order is compared only when both ends are given; DateOption also checks both texts here. A
  // lone --from or --to leaves the other end open, and RangeText shows it as "...".
  if (options.Has(kFrom.name) && options.Has(kTo.name) &&
      DateOption(options, kFrom) > DateOption(options, kTo))
    throw UsageError("--from " + options.Value(kFrom.name) + " is after --to " +
                     options.Value(kTo.name) + "; the range would hold no day");

  // The folders given are checked before the database is opened, so that a set refused for them
  // leaves no new database behind.
  const bool makeFolders = options.Has(kMakeFolders.name);
  if (options.Has(kFolder.name))
    RequireFolder(AbsoluteFolder(options.Value(kFolder.name)), makeFolders);
  if (options.Has(kOutputFolder.name))
    RequireFolder(AbsoluteFolder(options.Value(kOutputFolder.name)), makeFolders);

  // OpenDatabase is used here, while list, show and delete use OpenExistingDatabase.
  const std::unique_ptr<Database> database = OpenDatabase(options);
  const std::unique_ptr<ExportSetStore> store = MakeExportSetStore(*database);
  // A duplicate name is refused before the library is loaded, so the plug-in never sees a set that
  // will not be stored.
  if (store->Find(name)) throw std::runtime_error("an export set named '" + name + "' exists");
  ExportSetRecord fresh;
  fresh.name = name;
  // desc wraps the fresh record together with the database and store. The plug-in writes into the
  // record through it, and desc.Record() reads the result afterwards.
  HostExportDesc desc(*database, *store, fresh);

  const auto library = PluginLibrary::Load(LibraryPath(options));
  // The plug-in object is created and given the description inside library->Run. The PluginPtr is
  // local to the lambda, while desc outlives it and keeps the record it filled.
  library->Run([&] {
    const PluginPtr object = library->Create(kExportPluginId);
    PluginOfId<TPluginExport>(object, kExportPluginId)->SetExportDesc(&desc);
  });

  // There are three cases. --folder overrides whatever the plug-in set. Without it, the folder the
  // plug-in remembered must exist, or be created with --mkdir. With neither, the command fails.
  // That folder can only be checked now, after the plug-in has run.
  if (options.Has(kFolder.name)) {
    const Value folder(AbsoluteFolder(options.Value(kFolder.name)));
    desc.SetFolder(&folder.variant);
  } else if (!desc.Record().folder) {
    throw UsageError("give the billing file's folder with --folder");
  } else {
    RequireFolder(*desc.Record().folder, makeFolders);  // the folder the library remembered
  }
  const Value file(options.Value(kFile.name));
  desc.SetFileName(&file.variant);
  if (options.Has(kDescription.name)) {
    const Value description(options.Value(kDescription.name));
    desc.SetDescription(&description.variant);
  }
  // The range code goes in as a single byte (qvtByte); every listed code fits, up to 255.
  Value range;
  range.variant.vt = qvtByte;
  range.variant.byteVal = static_cast<uint8_t>(code);
  desc.SetTimeRange(&range.variant);
  // Only the dates given are stored. The option's address picks the setter, so kFrom and kTo must
  // be the objects themselves, not copies.
  for (const OptionSpec* option : {&kFrom, &kTo}) {
    if (!options.Has(option->name)) continue;
    Value date;
    date.variant.vt = qvtDouble;
    date.variant.dblVal = DateOption(options, *option);
    if (option == &kFrom)
      desc.SetDateFrom(&date.variant);
    else
      desc.SetDateTo(&date.variant);
  }
  // CopyToFolder is always written, as an empty string when there is no --output-folder.
  // OutputFolder, OrNone and AddText all treat an empty value as no output folder.
  const Value outputFolder(
      options.Has(kOutputFolder.name) ? AbsoluteFolder(options.Value(kOutputFolder.name)) : "");
  desc.GetParams()->SetValue(u"CopyToFolder", &outputFolder.variant);
  desc.Save();
  if (options.Json())
    JsonLinesWriter(stdout).Write(JsonObject().Add("type", "created").Add("set", name));
  else
    std::printf("Created export set %s\n", name.c_str());
  return 0;
}

// An absent text and an empty text both print as "(none)".
std::string OrNone(const std::optional<std::string>& text) {
  return text && !text->empty() ? *text : "(none)";
}

// Scans the set's params for the first "CopyToFolder". A missing entry and an entry without a
// value both give "".
std::string OutputFolder(const ExportSetRecord& set) {
  for (const auto& [name, value] : set.params)
    if (name == "CopyToFolder") return value.value_or("");
  return "";
}

std::string RangeText(const ExportSetRecord& set) {
  // Only the low byte of the stored range is the code, matching the single byte CreateSet writes:
  // a stored 266 reads as 266 & 0xFF = 10. A set without a range reads as Up-to-date.
  const int code = set.timeRange ? static_cast<int>(*set.timeRange & 0xFF) : trUpToDate;
  std::string text = NameOfTimeRange(code);
  // A Custom range adds its two ends, and a missing end shows as "...": "<name> 2024-03-01 to
  // ...".
  if (code == trCustom) {
    text += " " + (set.dateFrom ? IsoDate(*set.dateFrom) : std::string("...")) + " to " +
            (set.dateTo ? IsoDate(*set.dateTo) : std::string("..."));
  }
  return text;
}

// Empty and absent texts both become JSON null, so a reader sees one form for "no value".
void AddText(JsonObject& object, const char* key, const std::optional<std::string>& text) {
  if (text && !text->empty())
    object.Add(key, *text);
  else
    object.AddNull(key);
}

void AddDate(JsonObject& object, const char* key, const std::optional<double>& day) {
  if (day)
    object.Add(key, IsoDate(*day));
  else
    object.AddNull(key);
}

// The set as one JSON object: texts, dates in ISO 8601, the plug-in id as a number.
JsonObject SetObject(const ExportSetRecord& set) {
  JsonObject object;
  object.Add("type", "set").Add("name", set.name);
  AddText(object, "description", set.description);
  // The plug-in id is widened to int64_t for the JSON number; a set without one gets null.
  if (set.pluginId)
    object.Add("plugin", int64_t{*set.pluginId});
  else
    object.AddNull("plugin");
  AddText(object, "folder", set.folder);
  AddText(object, "file", set.fileName);
  AddText(object, "output_folder", OutputFolder(set));
  // The same low-byte rule as RangeText applies. JSON carries only the range's name; a Custom
  // set's ends come separately as "from" and "to".
  const int code = set.timeRange ? static_cast<int>(*set.timeRange & 0xFF) : trUpToDate;
  object.Add("range", NameOfTimeRange(code));
  AddDate(object, "from", set.dateFrom);
  AddDate(object, "to", set.dateTo);
  return object;
}

int ListSets(const Options& options) {
  // OpenExistingDatabase is used, so listing opens only a database that is already there.
  const std::unique_ptr<Database> database = OpenExistingDatabase(options);
  const std::vector<ExportSetRecord> sets = MakeExportSetStore(*database)->List();
  // In JSON mode an empty store writes no lines at all; the hint below is printed only in text
  // mode.
  if (options.Json()) {
    JsonLinesWriter out(stdout);
    for (const ExportSetRecord& set : sets) out.Write(SetObject(set));
    return 0;
  }
  if (sets.empty()) {
    std::printf(
        "No export sets. \"qorhost sets create NAME --folder DIR --file NAME\" makes one.\n");
    return 0;
  }
  // printf widths pad but never truncate. A name over 20 characters pushes the later columns of
  // its row to the right.
  std::printf("%-20s %-40s %-24s %s\n", "NAME", "FILE", "TIME RANGE", "OUTPUT FOLDER");
  for (const ExportSetRecord& set : sets) {
    const std::string output = OutputFolder(set);
    // Folder and file are joined with "/" even when either is missing, so a set with neither shows
    // as "/".
    const std::string file = set.folder.value_or("") + "/" + set.fileName.value_or("");
    std::printf("%-20s %-40s %-24s %s\n", set.name.c_str(), file.c_str(), RangeText(set).c_str(),
                output.empty() ? "-" : output.c_str());
  }
  return 0;
}

int ShowSet(const Options& options, const std::string& name) {
  const std::unique_ptr<Database> database = OpenExistingDatabase(options);
  const ExportSetRecord set = FindExportSet(*MakeExportSetStore(*database), name);
  if (options.Json()) {
    JsonObject object = SetObject(set);
    JsonObject columns;
    // In JSON the columns form one object from each column's name to whether it is enabled.
    for (const ExportSetColumn& column : set.columns) columns.Add(column.name, column.enabled);
    JsonLinesWriter(stdout).Write(object.Add("columns", columns));
    return 0;
  }
  std::printf("Name:          %s\n", set.name.c_str());
  std::printf("Description:   %s\n", OrNone(set.description).c_str());
  std::printf("Plug-in:       %s\n",
              set.pluginId ? std::to_string(*set.pluginId).c_str() : "(none)");
  std::printf("Folder:        %s\n", OrNone(set.folder).c_str());
  std::printf("File name:     %s\n", OrNone(set.fileName).c_str());
  std::printf("Output folder: %s\n", OrNone(OutputFolder(set)).c_str());
  std::printf("Time range:    %s\n", RangeText(set).c_str());
  // This label has one blank fewer than the others because each column name below is printed with
  // a leading blank.
  std::printf("Columns:      ");
  for (const ExportSetColumn& column : set.columns)
    std::printf(" %s%s", column.name.c_str(), column.enabled ? "" : " (off)");
  std::printf("\n");
  return 0;
}

int DeleteSet(const Options& options, const std::string& name) {
  const std::unique_ptr<Database> database = OpenExistingDatabase(options);
  const std::unique_ptr<ExportSetStore> store = MakeExportSetStore(*database);
  // Deletion goes through an export description built on the found record, the same kind of object
  // that creates a set.
  HostExportDesc desc(*database, *store, FindExportSet(*store, name));
  desc.Delete();
  if (options.Json())
    JsonLinesWriter(stdout).Write(JsonObject().Add("type", "deleted").Add("set", name));
  else
    std::printf("Deleted export set %s\n", name.c_str());
  return 0;
}

// The action and the argument count are checked before dispatch: "sets show" with no name gives
// "give exactly one export set NAME", and "sets list x" gives "takes no arguments".
int RunSets(const Options& options) {
  const std::vector<std::string>& args = options.Positional();
  const std::string action = args.empty() ? "" : args[0];
  if (action != "create" && action != "list" && action != "show" && action != "delete")
    throw UsageError("give create NAME, list, show NAME or delete NAME");
  if (action == "list" && args.size() != 1) throw UsageError("takes no arguments");
  if (action != "list" && args.size() != 2) throw UsageError("give exactly one export set NAME");
  if (action == "create") return CreateSet(options, args[1]);
  if (action == "list") return ListSets(options);
  if (action == "show") return ShowSet(options, args[1]);
  return DeleteSet(options, args[1]);
}

// The registration object is built at static initialisation. Only create declares options.
const CommandRegistration kSets(
    {.name = "sets",
     .summary = "creates, lists, shows and deletes export sets",
     .actions = {{.name = "create",
                  .summary = "makes an export set, completed by the export plug-in",
                  .options = {kFolder, kFile, kRange, kFrom, kTo, kOutputFolder, kDescription,
                              kMakeFolders},
                  .arguments = "NAME",
                  .example = "qorhost sets create Meters --folder out --file billing.txt\n"
                             "qorhost sets create March --file march.txt --from 2024-03-01 "
                             "--to 2024-03-31"},
                 {.name = "list",
                  .summary = "lists the export sets",
                  .example = "qorhost sets list\nqorhost sets list --json"},
                 {.name = "show",
                  .summary = "shows an export set with its columns",
                  .arguments = "NAME",
                  .example = "qorhost sets show Meters"},
                 {.name = "delete",
                  .summary = "deletes an export set",
                  .arguments = "NAME",
                  .example = "qorhost sets delete Meters"}},
     .run = RunSets});

}  // namespace

}  // namespace qorhost
