// qorhost import FILE: reads a billing file through the library's import plug-in into the
// meter-site table, as the meter-reading application does, in one transaction.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Commands.h"
#include "Unit_PluginImport.h"
#include "contract/HostParamList.h"
#include "contract/HostText.h"
#include "contract/HostVariant.h"
#include "contract/PluginLibrary.h"
#include "report/ImportReport.h"
#include "store/HostDatabase.h"
#include "store/SiteStore.h"
#include "store/SiteValues.h"

namespace qorhost {

namespace {

// This id is passed to PluginLibrary::Create, and the result must cast to TPluginImport.
constexpr int32_t kImportPluginId = 107;
// Exit status of a run stopped by Ctrl+C, as shells report a process ended by SIGINT.
constexpr int kInterruptedStatus = 130;
// The field map handed to the plug-in has room for more entries than it fills.
constexpr size_t kFieldMapRoom = 32;

// volatile sig_atomic_t is the type a signal handler may write to; the record loop polls it.
volatile std::sig_atomic_t g_interrupted = 0;

// The handler only sets the flag, and the loop acts on it before it reads the next record.
extern "C" void OnInterrupt(int) {
  g_interrupted = 1;
}

// Ctrl+C and termination requests end the import between two records, without storing it.
class InterruptGuard {
 public:
  // The flag is reset first so that an earlier run's signal does not stop this import. The
  // previous handlers are kept for the destructor.
  InterruptGuard() {
    g_interrupted = 0;
    previousInt_ = std::signal(SIGINT, OnInterrupt);
    previousTerm_ = std::signal(SIGTERM, OnInterrupt);
  }
  // Restores the previous handlers when the guard goes out of scope, including on an early return.
  ~InterruptGuard() {
    std::signal(SIGINT, previousInt_);
    std::signal(SIGTERM, previousTerm_);
  }
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;

 private:
  void (*previousInt_)(int);
  void (*previousTerm_)(int);
};

// The parameter block with the host's storage behind it.
struct ImportParamBlock {
  // Zero-initialised, so the variants and pointers start empty before GetDefaultParams fills them.
  TImportParams block{};
  std::vector<TFieldMapEntry> fieldMap = std::vector<TFieldMapEntry>(kFieldMapRoom);
  HostParamList options;

  ImportParamBlock() {
    // The block points into this object's own members, which is why copying is deleted: a copy's
    // block would point into the original.
    block.FieldMap = fieldMap.data();
    block.ParamList = &options;
  }
  ~ImportParamBlock() {
    // Frees the variants and field-name strings that the plug-in may have allocated into the
    // block.
    QorVariantClear(&block.Folder);
    QorVariantClear(&block.FileName);
    QorVariantClear(&block.Third);
    for (TFieldMapEntry& entry : fieldMap) QorBStrFree(entry.FieldName);
  }
  ImportParamBlock(const ImportParamBlock&) = delete;
  ImportParamBlock& operator=(const ImportParamBlock&) = delete;
};

// The host's array of record values, which the plug-in fills.
class RecordValues {
 public:
  // Every variant is initialised before the plug-in writes into it, and cleared again in the
  // destructor.
  explicit RecordValues(size_t count) : values_(count) {
    for (QorVariant& value : values_) QorVariantInit(&value);
  }
  ~RecordValues() {
    for (QorVariant& value : values_) QorVariantClear(&value);
  }
  RecordValues(const RecordValues&) = delete;
  RecordValues& operator=(const RecordValues&) = delete;

  QorVariant* data() { return values_.data(); }
  const QorVariant& operator[](size_t index) const { return values_[index]; }

 private:
  std::vector<QorVariant> values_;
};

std::string Utf8Path(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

void SetText(QorVariant& target, const std::string& utf8) {
  const std::u16string text = FromUtf8(utf8);
  // The old value is cleared first so that a string the plug-in put there is freed before it is
  // replaced.
  QorVariantClear(&target);
  target.vt = qvtString;
  target.strVal = QorBStrAlloc(text.data(), static_cast<uint32_t>(text.size()));
}

// The folder and the name of FILE as a person would pick them in a file dialog: the folder
// absolute, the name the last part of FILE (empty when FILE ends in a delimiter). Answers the
// absolute file name.
std::string CompleteFileName(ImportParamBlock& params, const std::string& file) {
  // Resolved against the working directory: run from /home/x, "samples/sites.txt" gives the folder
  // "/home/x/samples" and the name "sites.txt".
  const std::filesystem::path absolute = std::filesystem::absolute(file);
  SetText(params.block.Folder, Utf8Path(absolute.parent_path()));
  SetText(params.block.FileName, Utf8Path(absolute.filename()));
  return Utf8Path(absolute);
}

std::string OptionText(const HostParamList& options, std::u16string_view name) {
  const QorVariant* value = options.Find(name);
  // A missing option reads as an empty text.
  return value ? VariantText(*value) : std::string();
}

bool OptionIsTrue(const HostParamList& options, std::u16string_view name) {
  const QorVariant* value = options.Find(name);
  if (!value) return false;
  if (value->vt == qvtBoolean) return value->boolVal != 0;
  const std::string text = VariantText(*value);
  // A boolean variant counts when it is non-zero. Any other value counts only as "True", "true" or
  // "1"; anything else, such as "yes", is false.
  return text == "True" || text == "true" || text == "1";
}

// Which record value each site field receives, from the plug-in's field map.
struct FieldMapping {
  std::vector<std::string> fields;
  std::vector<size_t> valueIndexes;
};

FieldMapping ReadFieldMap(TPluginImport& plugin, const ImportParamBlock& params,
                          int32_t valueCount) {
  const int32_t count = plugin.GetFieldCount();
  // The count must lie between 0 and the 32 entries of kFieldMapRoom, or reading the map would run
  // past it.
  if (count < 0 || static_cast<size_t>(count) > params.fieldMap.size())
    throw std::runtime_error("the plug-in's field count " + std::to_string(count) +
                             " does not fit the field map");
  FieldMapping mapping;
  for (int32_t i = 0; i < count; ++i) {
    const TFieldMapEntry& entry = params.fieldMap[static_cast<size_t>(i)];
    // Each entry must name a value below valueCount. With 5 values, index 5 or -1 throws instead
    // of reading outside RecordValues.
    if (entry.ValueIndex < 0 || entry.ValueIndex >= valueCount)
      throw std::runtime_error("field map entry " + std::to_string(i) + " names value " +
                               std::to_string(entry.ValueIndex) + " of " +
                               std::to_string(valueCount));
    mapping.fields.push_back(
        ToUtf8(std::u16string_view(entry.FieldName, QorBStrLength(entry.FieldName))));
    mapping.valueIndexes.push_back(static_cast<size_t>(entry.ValueIndex));
  }
  return mapping;
}

std::string ErrorText(TPlugin& plugin) {
  return AnsweredText([&](QorBStr* text) { plugin.GetErrorText(text); });
}

int ImportWith(const PluginLibrary& library, const Options& options, const std::string& file,
               ImportReport& report);

int RunImport(const Options& options) {
  if (options.Positional().size() != 1) throw UsageError("give exactly one FILE");
  const std::string& file = options.Positional()[0];
  // An empty FILE is rejected before the library is loaded.
  if (file.empty()) throw UsageError("FILE is an empty text; give the billing file's name");
  const std::unique_ptr<ImportReport> report =
      options.Has(JsonOption().name) ? MakeJsonImportReport() : MakeTextImportReport();

  const auto library = PluginLibrary::Load(LibraryPath(options));
  // ImportWith runs inside the library's Run, like the other commands' work.
  return library->Run([&] { return ImportWith(*library, options, file, *report); });
}

int ImportWith(const PluginLibrary& library, const Options& options, const std::string& file,
               ImportReport& reportTo) {
  ImportReport* const report = &reportTo;
  const PluginPtr object = library.Create(kImportPluginId);
  // A null result means the object with id 107 is not an import plug-in.
  auto* plugin = dynamic_cast<TPluginImport*>(object.get());
  if (!plugin) throw std::runtime_error("the library offers no import plug-in (id 107)");

  plugin->SetOnMessage({[](void* self, const char16_t* text) {
                          static_cast<ImportReport*>(self)->Message(text ? text : u"");
                        },
                        report});
  ImportParamBlock params;
  plugin->GetDefaultParams(&params.block);
  // The plug-in's proposed folder is read before CompleteFileName overwrites Folder with FILE's
  // folder.
  const std::string proposedFolder = VariantText(params.block.Folder);
  ImportSummary summary;
  summary.file = CompleteFileName(params, file);
  report->Start(summary.file, proposedFolder, params.options);

  const auto started = std::chrono::steady_clock::now();
  // A source that cannot be opened ends the run with status 1 before any database is opened.
  if (!plugin->OpenSource(&params.block)) {
    report->OpenFailed(ErrorText(*plugin));
    return 1;
  }
  // Opened only now, so that a file that cannot be loaded leaves no new database behind.
  const std::unique_ptr<Database> database = OpenDatabase(options);
  const std::unique_ptr<SiteStore> store = MakeSiteStore(*database);
  report->Loaded(plugin->GetRecordCount());

  const int32_t valueCount = plugin->GetValueCount();
  const FieldMapping mapping = ReadFieldMap(*plugin, params, valueCount);
  SiteMatchRule rule;
  // How existing sites are matched and updated comes from the options that the plug-in left in its
  // parameter list.
  rule.updateExisting = OptionIsTrue(params.options, u"Update_Existing_Records");
  rule.sourceField = OptionText(params.options, u"Search_Existing_Source");
  rule.targetField = OptionText(params.options, u"Search_Existing_Target");
  const std::unique_ptr<SiteImport> import = store->BeginImport(mapping.fields, rule);

  // Sized by the plug-in's value count, which ReadFieldMap has checked every index against.
  RecordValues values(static_cast<size_t>(valueCount));
  std::vector<SiteValue> siteValues(mapping.fields.size());
  // Installed only around the record loop, so Ctrl+C during loading keeps its previous handling.
  const InterruptGuard interruptGuard;
  for (;;) {
    // The flag is checked once per record. Returning here skips Commit, so nothing read so far is
    // stored.
    if (g_interrupted) {
      summary.seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      report->Interrupted(summary);
      return kInterruptedStatus;
    }
    const bool delivered = plugin->ReadRecord(values.data());
    // A false result with an empty error text marks the end of the data. With an error text, the
    // line is counted as failed and skipped.
    if (!delivered) {
      const std::string error = ErrorText(*plugin);
      if (error.empty()) break;  // the end of the data
      ++summary.lines;
      ++summary.failed;
      report->Failed(summary.lines, error);
      continue;
    }
    ++summary.lines;
    for (size_t i = 0; i < mapping.fields.size(); ++i)
      AssignSiteValue(values[mapping.valueIndexes[i]], siteValues[i]);
    const SiteStoreResult result = import->Store(siteValues);
    // Any result other than Updated is counted as an insert.
    ++(result == SiteStoreResult::Updated ? summary.updated : summary.inserted);
    report->Record(summary.lines, mapping.fields, siteValues, result);
  }
  import->Commit();
  summary.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  report->Finished(summary);
  return 0;
}

const CommandRegistration kImport(
    {.name = "import",
     .summary = "imports the meter sites of a billing file into the database",
     .arguments = "FILE",
     .example = "qorhost import samples/sites.txt\nqorhost --db demo.db import --json sites.txt",
     .run = RunImport});

}  // namespace

}  // namespace qorhost
