/*
 * Two ExportReport implementations, each made by its factory function below. The text report
 * writes its start line, summary and check to standard output, keeps only the plug-in's latest
 * message, and draws a progress display on standard error. That display is created at the first
 * progress event and finished before any error or summary is printed. The JSON report writes every
 * event as one JSON object per line on standard output and flushes after an error, a result and a
 * check.
 */
#include "ExportReport.h"

#include <cstdio>
#include <optional>

#include "JsonLines.h"
#include "Progress.h"
#include "contract/HostText.h"

namespace qorhost {

namespace {

// Text output lists at most this many problems and lost characters; --json lists them all.
constexpr size_t kListed = 20;

// Notifications are dropped. The latest message is used only as the progress caption and, after a
// failed run, as the failure text.
class TextExportReport : public ExportReport {
 public:
  void Start(const std::string& set, const std::string& file) override {
    std::printf("Exporting set %s to %s\n", set.c_str(), file.c_str());
    std::fflush(stdout);
  }

  void Notification(const char*) override {}

  // Kept as it comes (a message per record): converted only when shown.
  void Message(std::u16string_view text) override { lastMessage_.assign(text); }

  void Progress(int32_t position, int32_t total) override {
    // progressShown_ is read once, when the report is constructed, so SetProgressShown must
    // already have been called by then.
    if (!progressShown_) return;
    // The display's total is fixed by the first Progress call, and a negative total becomes 0;
    // later totals are ignored.
    if (!progress_) progress_.emplace(stderr, total > 0 ? total : 0, TerminalWidth());
    progress_->Update(position, ToUtf8(lastMessage_));
  }

  void Error(const std::string& message) override {
    // The progress line is finished first, so the error starts on a line of its own on the same
    // standard error.
    EndProgress();
    std::fprintf(stderr, "qorhost export: %s\n", TerminalSafe(message).c_str());
  }

  void Result(const ExportSummary& summary) override {
    EndProgress();
    // The plug-in's failure text ("Export failed: ...") is its last message.
    if (!summary.error.empty())
      std::fprintf(stderr, "%s\n", TerminalSafe(ToUtf8(lastMessage_)).c_str());
    std::printf("Output file:  %s\n",
                summary.outputFile.empty() ? "(none)" : summary.outputFile.c_str());
    std::printf("Lines in file: %lld\n", static_cast<long long>(summary.lines));
    // The plug-in's inserted count, where it differs: lines built that are not in the file.
    if (summary.linesBuilt != summary.lines) {
      // For example, a failed run with 500 lines built and 0 in the file prints "Lines built:
      // 500, not saved".
      std::printf("Lines built:  %lld%s\n", static_cast<long long>(summary.linesBuilt),
                  summary.error.empty() ? "" : ", not saved");
    }
    std::printf("Backup:       %s\n", summary.backup.empty() ? "(none)" : summary.backup.c_str());
    std::printf("Error:        %s\n",
                summary.error.empty() ? "(none)" : TerminalSafe(summary.error).c_str());
    std::printf("Time:         %.2f s\n", summary.seconds);
    std::fflush(stdout);
  }

  void Verified(const VerifyResult& result) override {
    std::printf("Check:        %s\n", result.Passed() ? "passed" : "FAILED");
    std::printf(
        "  %lld lines of 223 characters with CR LF; site ids, serial numbers, streets,\n"
        "  names, locations and previous readings compared with the readings\n",
        static_cast<long long>(result.lines));
    // With 25 problems, the first 20 are printed, followed by "... and 5 more problems".
    for (size_t i = 0; i < result.problems.size() && i < kListed; ++i)
      std::printf("  problem: %s\n", TerminalSafe(result.problems[i]).c_str());
    if (result.problems.size() > kListed)
      std::printf("  ... and %zu more problems\n", result.problems.size() - kListed);
    if (result.lost.empty()) {
      std::printf("  every character fits the file's code page\n");
    } else {
      std::printf("  %zu characters do not fit the file's code page and were written as '?':\n",
                  result.lost.size());
      for (size_t i = 0; i < result.lost.size() && i < kListed; ++i) {
        const LostCharacter& lost = result.lost[i];
        // Every text that came from the file or the readings goes through TerminalSafe before it
        // is printed.
        std::printf("    line %lld, column %d (%s): %s\n", static_cast<long long>(lost.line),
                    lost.column, lost.field.c_str(), TerminalSafe(lost.character).c_str());
      }
      if (result.lost.size() > kListed)
        std::printf("    ... and %zu more\n", result.lost.size() - kListed);
    }
    std::fflush(stdout);
  }

 private:
  // Resetting progress_ lets a later Progress call start a new display.
  void EndProgress() {
    if (progress_) progress_->Finish();
    progress_.reset();
  }

  std::u16string lastMessage_;
  const bool progressShown_ = ProgressShown();
  std::optional<ProgressDisplay> progress_;
};

// Unlike the text report, nothing is dropped or capped: notifications, every message and every
// progress step are written.
class JsonExportReport : public ExportReport {
 public:
  JsonExportReport() : out_(stdout) {}

  void Start(const std::string& set, const std::string& file) override {
    out_.Write(JsonObject().Add("type", "start").Add("set", set).Add("file", file));
  }
  // The name is passed as given, so it must not be null.
  void Notification(const char* name) override {
    out_.Write(JsonObject().Add("type", "notification").Add("name", name));
  }
  void Message(std::u16string_view text) override {
    out_.Write(JsonObject().Add("type", "message").Add("text", ToUtf8(text)));
  }
  void Progress(int32_t position, int32_t total) override {
    out_.Write(JsonObject().Add("type", "progress").Add("position", position).Add("total", total));
  }
  void Error(const std::string& message) override {
    out_.Write(JsonObject().Add("type", "error").Add("error", message));
    out_.Flush();
  }
  void Result(const ExportSummary& summary) override {
    JsonObject result;
    result.Add("type", "result").Add("set", summary.set);
    // Empty strings in the summary are written as JSON null rather than "", and so are the backup
    // and the error below.
    if (summary.outputFile.empty())
      result.AddNull("output_file");
    else
      result.Add("output_file", summary.outputFile);
    result.Add("lines", summary.lines).Add("lines_built", summary.linesBuilt);
    if (summary.backup.empty())
      result.AddNull("backup");
    else
      result.Add("backup", summary.backup);
    if (summary.error.empty())
      result.AddNull("error");
    else
      result.Add("error", summary.error);
    out_.Write(result.Add("seconds", summary.seconds));
    out_.Flush();
  }
  // Each problem and each lost character is an event of its own, then the check's outcome.
  void Verified(const VerifyResult& result) override {
    // The problem and lost_character events come before the verify event, so a reader has seen all
    // of them when the summary arrives.
    for (const std::string& problem : result.problems)
      out_.Write(JsonObject().Add("type", "verify_problem").Add("text", problem));
    for (const LostCharacter& character : result.lost) {
      out_.Write(JsonObject()
                     .Add("type", "lost_character")
                     .Add("line", character.line)
                     .Add("column", character.column)
                     .Add("field", character.field)
                     .Add("character", character.character));
    }
    out_.Write(JsonObject()
                   .Add("type", "verify")
                   .Add("passed", result.Passed())
                   .Add("lines", result.lines)
                   .Add("problems", static_cast<int64_t>(result.problems.size()))
                   .Add("lost_characters", static_cast<int64_t>(result.lost.size())));
    out_.Flush();
  }

 private:
  JsonLinesWriter out_;
};

}  // namespace

// Callers choose between this factory and MakeJsonExportReport; both reports write to the
// process's standard streams.
std::unique_ptr<ExportReport> MakeTextExportReport() {
  return std::make_unique<TextExportReport>();
}

std::unique_ptr<ExportReport> MakeJsonExportReport() {
  return std::make_unique<JsonExportReport>();
}

}  // namespace qorhost
