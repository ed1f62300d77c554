// qorhost export NAME: exports the readings of an export set into its billing file through the
// library's export plug-in, as the meter-reading application does, and with --verify checks the
// written file.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "Commands.h"
#include "Environment.h"
#include "contract/ExportSession.h"
#include "contract/HostText.h"
#include "contract/HostVariant.h"
#include "export/Unit_Export_BackupName.h"
#include "report/ExportReport.h"
#include "report/ExportVerify.h"
#include "report/Progress.h"
#include "store/HostDatabase.h"

namespace qorhost {

namespace {

// The answer reaches the library's message box through an environment variable that is set inside
// the session.
const OptionSpec kYes{"yes", "", "answer Yes when asked whether to overwrite the billing file"};
const OptionSpec kNo{"no", "", "answer No when asked whether to overwrite the billing file"};
const OptionSpec kVerify{"verify", "", "check the written file afterwards"};

// The file's last component, whichever delimiter the set's file name uses.
std::string NamePart(const std::string& path) {
  // Either delimiter counts, so "C:\out\bill.txt" and "out/bill.txt" both give "bill.txt". A path
  // with no delimiter is returned whole.
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string InFolder(const std::string& folder, const std::string& name) {
  // An empty folder yields the bare name, and a folder that already ends in a delimiter gets none
  // added. For example, "out" and "bill.txt" give "out/bill.txt".
  if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder + name;
  return folder + "/" + name;
}

// The name under which the export keeps the previous file, by the library's own rule.
std::string BackupName(const std::string& path) {
  // The path goes through UTF-16 for the library's rule and is converted back to UTF-8.
  return ToUtf8(harbel::BackupFileName(FromUtf8(path)));
}

// The lines of the file as it is now, whoever wrote it; 0 when it cannot be read.
int64_t CountLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // The file is read in 1 MiB blocks. Only LF bytes are counted, so a last line without one is not
  // counted.
  std::vector<char> buffer(size_t{1} << 20);
  int64_t lines = 0;
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const char* const end = buffer.data() + in.gcount();
    // Each memchr hit moves the pointer past that LF and adds a line. A search over an empty
    // remainder returns null and ends the block.
    for (const char* at = buffer.data();; ++at, ++lines) {
      at = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
      if (!at) break;
    }
  }
  return lines;
}

// Each callback is a plain function with the report as its context pointer, so the report must
// outlive the plug-in's calls.
void RegisterCallbacks(TPluginExport& plugin, ExportReport& report) {
  plugin.SetOnMessage({[](void* self, const char16_t* text) {
                         // A null text from the plug-in is passed on as an empty one.
                         static_cast<ExportReport*>(self)->Message(text ? text : u"");
                       },
                       &report});
  plugin.SetOnProgress({[](void* self, int32_t position, int32_t total) {
                          static_cast<ExportReport*>(self)->Progress(position, total);
                        },
                        &report});
  plugin.SetOnExportStarted(
      {[](void* self, TPlugin*) { static_cast<ExportReport*>(self)->Notification("started"); },
       &report});
  plugin.SetOnExportFinished(
      {[](void* self, TPlugin*) { static_cast<ExportReport*>(self)->Notification("finished"); },
       &report});
}

int RunExport(const Options& options) {
  if (options.Positional().size() != 1) throw UsageError("give exactly one export set NAME");
  if (options.Has(kYes.name) && options.Has(kNo.name)) throw UsageError("give --yes or --no");
  const std::unique_ptr<ExportReport> report =
      options.Has(JsonOption().name) ? MakeJsonExportReport() : MakeTextExportReport();
  const std::string& name = options.Positional()[0];

  ExportSession session(options, name);
  // The environment variable and the callbacks are set inside Run, before Execute, because the
  // library reads them during the export.
  return session.Run([&]() -> int {
    // The library asks its question through the platform's message box, which takes a scripted
    // answer from the environment.
    if (options.Has(kYes.name)) SetEnvironmentVariable("LHARBEL_MESSAGEBOX_ANSWER", "Yes");
    if (options.Has(kNo.name)) SetEnvironmentVariable("LHARBEL_MESSAGEBOX_ANSWER", "No");

    const ExportSetRecord set = session.desc().Record();
    // Only the last part of the set's file name is kept and joined to the set's folder.
    const std::string target =
        InFolder(set.folder.value_or(""), NamePart(set.fileName.value_or("")));
    const QorVariant* outputFolder =
        static_cast<HostParamList*>(session.desc().GetParams())->Find(u"CopyToFolder");
    // A non-empty CopyToFolder sends the file to that folder under the same name, and that is the
    // path reported.
    const bool inPlace = !outputFolder || VariantText(*outputFolder).empty();
    // An existing file matters only for an in-place export; it decides the overwrite hint and
    // whether a backup is looked for.
    const bool previousExists = inPlace && std::filesystem::is_regular_file(target);
    report->Start(name, inPlace ? target : InFolder(VariantText(*outputFolder), NamePart(target)));

    RegisterCallbacks(session.plugin(), *report);
    // The check needs the records the export writes; they are taken as the export reads them.
    std::optional<RecordDigests> digests;
    if (options.Has(kVerify.name)) {
      digests.emplace();
      // The observer skips calls made at the end of the data, so only real records are digested.
      session.desc().ObserveRecords([&digests](TDataSet& records, int32_t recNo, int32_t) {
        if (!records.GetEof()) digests->Take(records, recNo);
      });
    }
    const auto started = std::chrono::steady_clock::now();
    const bool answered = options.Has(kYes.name) || options.Has(kNo.name);
    try {
      session.plugin().Execute();
    } catch (const std::exception& error) {
      report->Error(error.what());
      // The hint is printed only when there was a file to overwrite and neither --yes nor --no
      // scripted the answer.
      if (previousExists && !answered) std::fprintf(stderr, "%s\n", kOverwriteHint);
      return 1;
    }
    ExportSummary summary;
    summary.set = name;
    summary.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // An empty error text after Execute means the export succeeded.
    summary.error = AnsweredText([&](QorBStr* r) { session.plugin().GetErrorText(r); });
    summary.linesBuilt = session.plugin().GetInsertedCount();
    // After a failure the plug-in still names the file it meant to write; the error names it.
    if (summary.error.empty()) {
      summary.outputFile = AnsweredText([&](QorBStr* r) { session.plugin().GetOutputFileName(r); });
    }
    if (!summary.outputFile.empty()) {
      // The count is read from the file on disk, so it can differ from linesBuilt.
      summary.lines = CountLines(summary.outputFile);
      // A backup is reported only when an in-place overwrite left a file under the library's
      // backup name.
      if (previousExists && std::filesystem::is_regular_file(BackupName(summary.outputFile)))
        summary.backup = BackupName(summary.outputFile);
    }
    report->Result(summary);
    if (!summary.error.empty()) {
      if (previousExists && !answered) std::fprintf(stderr, "%s\n", kOverwriteHint);
      // In JSON mode a failure is raised as an exception; in text mode it becomes exit status 1.
      if (options.Json()) throw std::runtime_error(summary.error);
      return 1;
    }

    if (options.Has(kVerify.name) && !summary.outputFile.empty()) {
      // The observer is removed before the check, which reads the data set again and is handed the
      // digests already collected.
      session.desc().ObserveRecords({});
      std::optional<ProgressDisplay> progress;
      // Progress appears only where ProgressShown allows it and never in JSON mode, since it goes
      // to standard error.
      if (ProgressShown() && !options.Json())
        progress.emplace(stderr, summary.linesBuilt, TerminalWidth());
      const VerifyResult result = VerifyBillingFile(
          summary.outputFile, summary.linesBuilt, *session.desc().GetDataSet(), session.library(),
          [&](int64_t line, int64_t) {
            if (progress) progress->Update(line, "Checking the written file");
          },
          &*digests);
      if (progress) {
        // Moves the bar to the full count before Finish, in case the callback stopped short of it.
        progress->Update(summary.linesBuilt, "Checking the written file");
        progress->Finish();
      }
      report->Verified(result);
      if (!result.Passed() && options.Json())
        throw std::runtime_error("the written file failed its check");
      if (!result.Passed()) return 1;
    }
    return 0;
  });
}

const CommandRegistration kExport(
    {.name = "export",
     .summary = "exports the readings of an export set into its billing file",
     .options = {kYes, kNo, kVerify},
     .arguments = "NAME",
     .example = "qorhost export Meters --verify\nqorhost export Meters --yes --json",
     .run = RunExport});

}  // namespace

}  // namespace qorhost
