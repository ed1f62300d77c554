// qorhost readings: the meter readings kept in the database, imported from the CSV files that
// handhelds deliver.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "Commands.h"
#include "HostDatabase.h"
#include "ReadingStore.h"
#include "ReadingsCsv.h"

namespace qorhost {

namespace {

const OptionSpec kLimit{"limit", "N", "list at most N readings"};

void ReportProblems(const std::vector<ReadingProblem>& problems, const std::string& file) {
  for (const ReadingProblem& problem : problems)
    std::fprintf(stderr, "%s: line %lld: %s\n", file.c_str(), static_cast<long long>(problem.line),
                 problem.message.c_str());
  std::fprintf(stderr, "qorhost readings: %zu problems; nothing of %s was stored\n",
               problems.size(), file.c_str());
}

int ImportReadings(const Options& options, const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file);
  const ReadingsFile readings = ParseReadingsCsv(
      std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  if (!readings.problems.empty()) {
    ReportProblems(readings.problems, file);
    return 1;
  }
  const std::unique_ptr<Database> database = OpenDatabase(options);
  const std::vector<ReadingProblem> problems =
      MakeReadingStore(*database)->Import(readings.readings);
  if (!problems.empty()) {
    ReportProblems(problems, file);
    return 1;
  }
  std::printf("Imported %zu readings from %s\n", readings.readings.size(), file.c_str());
  return 0;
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

const CommandRegistration kReadings({.name = "readings",
                                     .summary = "imports and lists meter readings",
                                     .options = {DatabaseOption(), kLimit},
                                     .arguments = "import FILE | list",
                                     .run = RunReadings});

}  // namespace

}  // namespace qorhost
