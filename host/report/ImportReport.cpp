/*
 * Two ways of reporting an import's events: a text report for people and a JSON Lines report for
 * scripts, both behind ImportReport and made by the two factory functions at the end. The text
 * report prints the file and folder names and the summary on standard output. It shows a progress
 * display and the first failed lines on standard error. It keeps counters across calls to move the
 * display and to cap the failures it prints. The JSON report writes each event as one object on
 * standard output and flushes only at the end or on interruption.
 */
#include "ImportReport.h"

#include <cstdio>
#include <optional>

#include "JsonLines.h"
#include "Progress.h"
#include "contract/HostText.h"
#include "store/SiteValues.h"

namespace qorhost {

namespace {

// Text output names at most this many failed lines; --json lists them all.
constexpr int64_t kFailuresShown = 20;

// Any result other than Updated is named "inserted".
const char* ResultName(SiteStoreResult result) {
  return result == SiteStoreResult::Updated ? "updated" : "inserted";
}

class TextImportReport : public ImportReport {
 public:
  void Start(const std::string& file, const std::string& proposedFolder,
             const HostParamList&) override {
    // File and folder names, too, may hold control characters (one planted in a shared folder).
    std::printf("Proposed folder: %s\n",
                proposedFolder.empty() ? "(none)" : TerminalSafe(proposedFolder).c_str());
    std::printf("Importing %s\n", TerminalSafe(file).c_str());
    std::fflush(stdout);
  }

  void OpenFailed(const std::string& error) override {
    std::fprintf(stderr, "qorhost import: %s\n", TerminalSafe(error).c_str());
  }

  void Loaded(int64_t records) override {
    // The display exists only after this call, and only when ProgressShown allows it. Until then
    // Message, Failed and the end calls skip it, because progress_ is empty.
    if (ProgressShown()) progress_.emplace(stderr, records, TerminalWidth());
  }

  void Message(std::u16string_view text) override {
    // Each message counts as one step of the display, measured against the loaded record count;
    // for example, the third message puts the display at 3.
    ++messages_;
    if (progress_) progress_->Update(messages_, ToUtf8(text));
  }

  void Record(int64_t, const std::vector<std::string>&, const std::vector<SiteValue>&,
              SiteStoreResult) override {}

  void Failed(int64_t line, const std::string& error) override {
    // The counter grows on every failure but only gates printing. With kFailuresShown at 20, the
    // 21st and later failures print nothing here.
    if (++failed_ > kFailuresShown) return;
    // Clearing the display's line first keeps the error text from running into it.
    if (progress_) progress_->ClearLine();
    std::fprintf(stderr, "line %lld: %s\n", static_cast<long long>(line),
                 TerminalSafe(error).c_str());
  }

  void Interrupted(const ImportSummary& summary) override {
    if (progress_) progress_->Finish();
    std::fprintf(stderr,
                 "qorhost import: interrupted after %lld lines; nothing of this import was "
                 "stored\n",
                 static_cast<long long>(summary.lines));
  }

  void Finished(const ImportSummary& summary) override {
    if (progress_) progress_->Finish();
    // Uses the summary's own failed count. For example, 25 failures leave 25 - 20 = 5 reported as
    // not shown.
    if (summary.failed > kFailuresShown)
      std::fprintf(stderr, "(%lld more failed lines not shown; --json lists every one)\n",
                   static_cast<long long>(summary.failed - kFailuresShown));
    std::printf(
        "Imported %s\n"
        "  lines read      %lld\n"
        "  sites inserted  %lld\n"
        "  sites updated   %lld\n"
        "  lines failed    %lld\n"
        "  time            %.2f s\n",
        TerminalSafe(summary.file).c_str(), static_cast<long long>(summary.lines),
        static_cast<long long>(summary.inserted), static_cast<long long>(summary.updated),
        static_cast<long long>(summary.failed), summary.seconds);
  }

 private:
  std::optional<ProgressDisplay> progress_;
  int64_t messages_ = 0;
  int64_t failed_ = 0;
};

// The interrupted and summary objects share these members and differ only in their "type".
JsonObject SummaryObject(const char* type, const ImportSummary& summary) {
  JsonObject object;
  object.Add("type", type)
      .Add("file", summary.file)
      .Add("lines", summary.lines)
      .Add("inserted", summary.inserted)
      .Add("updated", summary.updated)
      .Add("failed", summary.failed)
      .Add("seconds", summary.seconds);
  return object;
}

class JsonImportReport : public ImportReport {
 public:
  void Start(const std::string& file, const std::string& proposedFolder,
             const HostParamList& options) override {
    JsonObject optionValues;
    // Boolean options become JSON true or false. Every other variant type goes through the
    // site-value conversion.
    for (const auto& [name, value] : options.Values()) {
      if (value.value().vt == qvtBoolean)
        optionValues.Add(ToUtf8(name), value.value().boolVal != 0);
      else
        AddSiteValue(optionValues, ToUtf8(name), ToSiteValue(value.value()));
    }
    JsonObject start;
    start.Add("type", "start").Add("file", file);
    // With no proposed folder, the key is still present but written as null rather than as an
    // empty string.
    if (proposedFolder.empty())
      start.AddNull("proposed_folder");
    else
      start.Add("proposed_folder", proposedFolder);
    out_.Write(start.Add("options", optionValues));
  }

  void OpenFailed(const std::string& error) override {
    out_.Write(JsonObject().Add("type", "error").Add("error", error));
  }

  void Loaded(int64_t records) override {
    out_.Write(JsonObject().Add("type", "loaded").Add("records", records));
  }

  void Message(std::u16string_view text) override {
    out_.Write(JsonObject().Add("type", "message").Add("text", ToUtf8(text)));
  }

  void Record(int64_t line, const std::vector<std::string>& fields,
              const std::vector<SiteValue>& values, SiteStoreResult result) override {
    JsonObject record;
    // values is read at each index of fields, so it must hold at least fields.size() entries.
    for (size_t i = 0; i < fields.size(); ++i) AddSiteValue(record, fields[i], values[i]);
    out_.Write(JsonObject()
                   .Add("type", "record")
                   .Add("line", line)
                   .Add("result", ResultName(result))
                   .Add("values", record));
  }

  void Failed(int64_t line, const std::string& error) override {
    out_.Write(JsonObject().Add("type", "failed").Add("line", line).Add("error", error));
  }

  void Interrupted(const ImportSummary& summary) override {
    out_.Write(SummaryObject("interrupted", summary));
    // Write only fills the stream's buffer, so the flush lets a reader get the final object as
    // soon as the import stops.
    out_.Flush();
  }

  void Finished(const ImportSummary& summary) override {
    out_.Write(SummaryObject("summary", summary));
    out_.Flush();
  }

 private:
  JsonLinesWriter out_{stdout};
};

}  // namespace

std::unique_ptr<ImportReport> MakeTextImportReport() {
  return std::make_unique<TextImportReport>();
}

std::unique_ptr<ImportReport> MakeJsonImportReport() {
  return std::make_unique<JsonImportReport>();
}

}  // namespace qorhost
