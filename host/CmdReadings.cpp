// qorhost readings: the meter readings kept in the database, imported from the CSV files that
// handhelds deliver.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Commands.h"
#include "HostDatabase.h"
#include "ReadingStore.h"
#include "ReadingsCsv.h"
#include "SysUtils.h"
#include "TimeRange.h"

namespace qorhost {

namespace {

// A count for list; --file, --range, --from and --to only steer delete.
const OptionSpec kLimit{"limit", "N", "list at most N readings"};
const OptionSpec kFile{"file", "CSV", "delete: the readings of this readings file"};
const OptionSpec kRange{"range", "RANGE",
                        "delete: the readings of a time range as export sets name it (Today, "
                        "Yesterday, This Month, Last Month, This Year, Last Year, Custom)"};
const OptionSpec kFrom{"from", "DATE", "delete: the first day (YYYY-MM-DD)"};
const OptionSpec kTo{"to", "DATE", "delete: the last day (YYYY-MM-DD)"};

// Each problem goes to stderr with the file and its line, then a count; every caller returns 1
// after it.
void ReportProblems(const std::vector<ReadingProblem>& problems, const std::string& file) {
  for (const ReadingProblem& problem : problems)
    std::fprintf(stderr, "%s: line %lld: %s\n", file.c_str(), static_cast<long long>(problem.line),
                 problem.message.c_str());
  std::fprintf(stderr, "qorhost readings: %zu problems; nothing of %s was stored\n",
               problems.size(), file.c_str());
}

// The readings of a file; a device or a FIFO is refused before anything is read from it.
ReadingsFile ReadReadingsFile(const std::string& file) {
  std::error_code error;
  // The error_code overload keeps a missing path from throwing here; it then fails to open below
  // with "cannot read".
  const std::filesystem::file_status status = std::filesystem::status(file, error);
  // An existing path that is not a regular file, such as a directory, device or FIFO, is refused
  // before any open could wait on it.
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    throw std::runtime_error("cannot read \"" + file + "\": it is not a regular file");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file);
  return ParseReadingsCsv(
      std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

int ImportReadings(const Options& options, const std::string& file) {
  // Problems in the file stop the import before the database is opened, so nothing of the file is
  // stored.
  const ReadingsFile readings = ReadReadingsFile(file);
  if (!readings.problems.empty()) {
    ReportProblems(readings.problems, file);
    return 1;
  }
  const std::unique_ptr<Database> database = OpenExistingDatabase(options);
  const ReadingImport result = MakeReadingStore(*database)->Import(readings.readings);
  // Problems the store finds are reported like the file's own, with the same exit code 1.
  if (!result.problems.empty()) {
    ReportProblems(result.problems, file);
    return 1;
  }
  std::printf("Imported %zu readings from %s (%lld new, %lld replaced)\n", readings.readings.size(),
              file.c_str(), static_cast<long long>(result.added),
              static_cast<long long>(result.replaced));
  return 0;
}

std::optional<double> DateOption(const Options& options, const OptionSpec& option) {
  if (!options.Has(option.name)) return std::nullopt;
  const std::optional<double> day = DayNumberOfIsoDate(options.Value(option.name));
  // Besides DayNumberOfIsoDate accepting the text, it must be exactly 10 characters, so a value of
  // 9 characters is refused even if it parses.
  if (!day || options.Value(option.name).size() != 10)
    throw UsageError("--" + option.name + " takes a date YYYY-MM-DD");
  return day;
}

// Undoes a wrong import: by the readings file (its sites and dates) or by a time range.
int DeleteReadings(const Options& options) {
  const bool byFile = options.Has(kFile.name);
  const bool byRange = options.Has(kRange.name) || options.Has(kFrom.name) || options.Has(kTo.name);
  // One test covers both faults: both ways given, or neither.
  if (byFile == byRange) throw UsageError("give --file CSV, or --range RANGE or --from/--to");
  int64_t deleted = 0;
  if (byFile) {
    const std::string& file = options.Value(kFile.name);
    const ReadingsFile readings = ReadReadingsFile(file);
    if (!readings.problems.empty()) {
      ReportProblems(readings.problems, file);
      return 1;
    }
    const std::unique_ptr<Database> database = OpenExistingDatabase(options);
    deleted = MakeReadingStore(*database)->DeleteSame(readings.readings);
  } else {
    // Given only --from or --to, the range is Custom.
    int code = trCustom;
    if (options.Has(kRange.name)) {
      const std::optional<int> parsed = ParseTimeRange(options.Value(kRange.name));
      // trUpToDate is refused along with text ParseTimeRange does not know.
      if (!parsed || *parsed == trUpToDate)
        throw UsageError("--range takes a range of days, not '" + options.Value(kRange.name) + "'");
      code = *parsed;
    }
    // --from and --to pass only with a Custom range, the default one or --range Custom; a missing
    // one reaches SpanOfTimeRange as nullopt.
    if ((options.Has(kFrom.name) || options.Has(kTo.name)) && code != trCustom)
      throw UsageError("--from and --to belong to a Custom range");
    const ReadingSpan span =
        SpanOfTimeRange(code, DateOption(options, kFrom), DateOption(options, kTo), rtl::Date());
    const std::unique_ptr<Database> database = OpenExistingDatabase(options);
    deleted = MakeReadingStore(*database)->DeleteDated(span.from, span.until);
  }
  // "reading" for exactly one, "readings" for any other count, 0 included.
  std::printf("Deleted %lld reading%s\n", static_cast<long long>(deleted), deleted == 1 ? "" : "s");
  return 0;
}

int ListReadings(const Options& options) {
  std::optional<int64_t> limit;
  if (options.Has(kLimit.name)) {
    try {
      // std::stoll reads a leading number, so "10x" gives 10; only text with no number or one
      // beyond long long throws, and either becomes a UsageError.
      limit = std::stoll(options.Value(kLimit.name));
    } catch (const std::exception&) {
      throw UsageError("--limit takes a number");
    }
  }
  const std::unique_ptr<Database> database = OpenExistingDatabase(options);
  const std::unique_ptr<ReadingStore> store = MakeReadingStore(*database);
  std::printf("%-16s %12s  %s\n", "SITE", "VALF", "DT_RDT_DATE");
  for (const StoredReading& reading : store->List(limit)) {
    // "(none)" stays when the reading has no value; %.15g writes at most 15 significant digits,
    // 123.5 as "123.5", well within 32 bytes.
    char value[32] = "(none)";
    if (reading.value) std::snprintf(value, sizeof value, "%.15g", *reading.value);
    std::printf("%-16s %12s  %s\n", reading.site.c_str(), value,
                reading.date.value_or("(none)").c_str());
  }
  // Count is the total stored, not the number listed under --limit.
  std::printf("%lld readings stored\n", static_cast<long long>(store->Count()));
  return 0;
}

int RunReadings(const Options& options) {
  const std::vector<std::string>& args = options.Positional();
  // The action and its argument count must match exactly; an extra argument falls through to the
  // UsageError.
  if (args.size() == 2 && args[0] == "import") return ImportReadings(options, args[1]);
  if (args.size() == 1 && args[0] == "list") return ListReadings(options);
  if (args.size() == 1 && args[0] == "delete") return DeleteReadings(options);
  throw UsageError("give import FILE, list, or delete");
}

// Registers "readings" while the program starts, with the options of all three actions.
const CommandRegistration kReadings({.name = "readings",
                                     .summary = "imports, lists and deletes meter readings",
                                     .options = {DatabaseOption(), kLimit, kFile, kRange, kFrom,
                                                 kTo},
                                     .arguments = "import FILE | list | delete",
                                     .run = RunReadings});

}  // namespace

}  // namespace qorhost
