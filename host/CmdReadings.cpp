// qorhost readings: the meter readings kept in the database, imported from the CSV files that
// handhelds deliver.
#include <cstdio>
#include <optional>
#include <string>

#include "Commands.h"
#include "HostDatabase.h"
#include "JsonLines.h"
#include "Progress.h"
#include "ReadingStore.h"
#include "ReadingsCsv.h"
#include "String.h"
#include "TextFile.h"

namespace qorhost {

namespace {

const OptionSpec kLimit{"limit", "N", "list at most N readings"};

// The file's problems on standard error, or as "problem" objects, and the failure that ends
// the command.
[[noreturn]] void ReportProblems(const Options& options,
                                 const std::vector<ReadingProblem>& problems,
                                 const std::string& file) {
  JsonLinesWriter out(stdout);
  for (const ReadingProblem& problem : problems) {
    if (options.Json()) {
      out.Write(JsonObject()
                    .Add("type", "problem")
                    .Add("file", file)
                    .Add("line", problem.line)
                    .Add("error", problem.message));
    } else {
      std::fprintf(stderr, "%s: line %lld: %s\n", file.c_str(),
                   static_cast<long long>(problem.line), problem.message.c_str());
    }
  }
  throw std::runtime_error(std::to_string(problems.size()) + " problems; nothing of " + file +
                           " was stored");
}

int ImportReadings(const Options& options, const std::string& file) {
  // The platform's reading names the file and the system's reason when it cannot.
  const ReadingsFile readings = ParseReadingsCsv(rtl::ReadFileBytes(rtl::Utf8ToString(file)));
  if (!readings.problems.empty()) ReportProblems(options, readings.problems, file);
  const std::unique_ptr<Database> database = OpenDatabase(options);
  std::optional<ProgressDisplay> progress;
  if (ProgressShown())
    progress.emplace(stderr, static_cast<int64_t>(readings.readings.size()), TerminalWidth());
  const std::vector<ReadingProblem> problems =
      MakeReadingStore(*database)->Import(readings.readings, [&](int64_t done) {
        if (progress) progress->Update(done);
      });
  if (progress) {
    progress->Update(static_cast<int64_t>(readings.readings.size()));
    progress->Finish();
  }
  if (!problems.empty()) ReportProblems(options, problems, file);
  if (options.Json()) {
    JsonLinesWriter(stdout).Write(
        JsonObject()
            .Add("type", "summary")
            .Add("file", file)
            .Add("readings", static_cast<int64_t>(readings.readings.size())));
  } else {
    std::printf("Imported %zu readings from %s\n", readings.readings.size(), file.c_str());
  }
  return 0;
}

// "YYYY-MM-DD HH:MM:SS" as ISO 8601 ("YYYY-MM-DDTHH:MM:SS"); a date alone stays as it is.
std::string IsoDateTime(std::string stored) {
  if (stored.size() > 10 && stored[10] == ' ') stored[10] = 'T';
  return stored;
}

int ListReadings(const Options& options) {
  std::optional<int64_t> limit;
  if (options.Has(kLimit.name)) {
    try {
      limit = std::stoll(options.Value(kLimit.name));
    } catch (const std::exception&) {
      throw UsageError("--limit takes a number");
    }
  }
  const std::unique_ptr<Database> database = OpenDatabase(options);
  const std::unique_ptr<ReadingStore> store = MakeReadingStore(*database);
  if (options.Json()) {
    JsonLinesWriter out(stdout);
    for (const StoredReading& reading : store->List(limit)) {
      JsonObject object;
      object.Add("type", "reading").Add("site", reading.site);
      if (reading.value)
        object.Add("value", *reading.value);
      else
        object.AddNull("value");
      if (reading.date)
        object.Add("date", IsoDateTime(*reading.date));
      else
        object.AddNull("date");
      out.Write(object);
    }
    return 0;
  }
  std::printf("%-16s %12s  %s\n", "SITE", "VALF", "DT_RDT_DATE");
  for (const StoredReading& reading : store->List(limit)) {
    char value[32] = "(none)";
    if (reading.value) std::snprintf(value, sizeof value, "%.15g", *reading.value);
    std::printf("%-16s %12s  %s\n", reading.site.c_str(), value,
                reading.date.value_or("(none)").c_str());
  }
  std::printf("%lld readings stored\n", static_cast<long long>(store->Count()));
  return 0;
}

int RunReadings(const Options& options) {
  const std::vector<std::string>& args = options.Positional();
  if (args.size() == 2 && args[0] == "import") return ImportReadings(options, args[1]);
  if (args.size() == 1 && args[0] == "list") return ListReadings(options);
  throw UsageError("give import FILE or list");
}

const CommandRegistration kReadings(
    {.name = "readings",
     .summary = "imports and lists meter readings",
     .actions = {{.name = "import",
                  .summary = "stores the readings of a handheld's CSV file, all or none",
                  .arguments = "FILE",
                  .example = "qorhost readings import samples/readings.csv"},
                 {.name = "list",
                  .summary = "lists the stored readings by site and date",
                  .options = {kLimit},
                  .example = "qorhost readings list --limit 10\nqorhost readings list --json"}},
     .run = RunReadings});

}  // namespace

}  // namespace qorhost
