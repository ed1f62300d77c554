// qorhost readings: the meter readings kept in the database, imported from the CSV files that
// handhelds deliver.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "Commands.h"
#include "LimitOption.h"
#include "String.h"
#include "SysUtils.h"
#include "TextFile.h"
#include "report/JsonLines.h"
#include "report/Progress.h"
#include "store/HostDatabase.h"
#include "store/ReadingStore.h"
#include "store/ReadingsCsv.h"
#include "store/TimeRange.h"

namespace qorhost {

namespace {

// Imports, lists and deletes the meter readings kept in the host database through the readings
// command's import, list and delete actions, chosen by the first positional argument in
// RunReadings. Import parses the whole CSV file first and opens no database when any line has a
// problem; the reading store may then report problems of its own. Delete removes either the
// readings that match a CSV file's readings or the readings dated within a span built from --range
// and --from/--to. Every action prints text or JSON Lines objects, and a failure ends the command
// with an exception.
const OptionSpec kFile{"file", "CSV", "delete: the readings of this readings file"};
// Takes the range names that ParseTimeRange accepts; DeleteReadings refuses the up-to-date range
// because it names no span of days.
const OptionSpec kRange{"range", "RANGE",
                        "delete: the readings of a time range as export sets name it (Today, "
                        "Yesterday, This Month, Last Month, This Year, Last Year, Custom)"};
// --from and --to are checked in DateOption and allowed only with a Custom range.
const OptionSpec kFrom{"from", "DATE", "delete: the first day (YYYY-MM-DD)"};
const OptionSpec kTo{"to", "DATE", "delete: the last day (YYYY-MM-DD)"};

// The file's problems, on standard error or as "problem" objects with --json, and the failure
// that ends the command, saying what is left as it was (`unchanged`).
[[noreturn]] void ReportProblems(const Options& options,
                                 const std::vector<ReadingProblem>& problems,
                                 const std::string& file, const std::string& unchanged) {
  JsonLinesWriter json(stdout);
  for (const ReadingProblem& problem : problems) {
    if (options.Json()) {
      json.Write(JsonObject()
                     .Add("type", "problem")
                     .Add("file", file)
                     .Add("line", problem.line)
                     .Add("error", problem.message));
    } else {
      // The message goes through TerminalSafe so that text from the file cannot act as a terminal
      // control; the file name is printed as given.
      std::fprintf(stderr, "%s: line %lld: %s\n", file.c_str(),
                   static_cast<long long>(problem.line), TerminalSafe(problem.message).c_str());
    }
  }
  // Throws only after every problem has been reported. For example, three problems give "3
  // problems; " followed by `unchanged`, and a single problem uses the singular form.
  throw std::runtime_error(std::to_string(problems.size()) +
                           (problems.size() == 1 ? " problem; " : " problems; ") + unchanged);
}

// The readings of a file; a device or a FIFO is refused before anything is read from it.
ReadingsFile ReadReadingsFile(const std::string& file) {
  // The error_code overload does not throw, so a missing path gets past this check and is reported
  // by the read below.
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(file, error);
  // Only an existing path that is not a regular file is refused here, before any byte is read.
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    throw std::runtime_error("cannot read \"" + file + "\": it is not a regular file");
  // The platform's reading names the file and the system's reason when it cannot.
  return ParseReadingsCsv(rtl::ReadFileBytes(rtl::Utf8ToString(file)));
}

int ImportReadings(const Options& options, const std::string& file) {
  const ReadingsFile readings = ReadReadingsFile(file);
  // The same wording ends the command whether the problems come from parsing or from storing.
  const std::string unchanged = "nothing of " + file + " was stored";
  if (!readings.problems.empty()) ReportProblems(options, readings.problems, file, unchanged);
  const std::unique_ptr<Database> database = OpenExistingDatabase(options);
  std::optional<ProgressDisplay> progress;
  // Shown only when ProgressShown allows it and never with --json; the total is the number of
  // parsed readings.
  if (ProgressShown() && !options.Json())
    progress.emplace(stderr, static_cast<int64_t>(readings.readings.size()), TerminalWidth());
  const ReadingImport result =
      MakeReadingStore(*database)->Import(readings.readings, [&](int64_t done) {
        if (progress) progress->Update(done);
      });
  if (progress) {
    // Sets the display to the full count before Finish, whatever the callback last reported.
    progress->Update(static_cast<int64_t>(readings.readings.size()));
    progress->Finish();
  }
  if (!result.problems.empty()) ReportProblems(options, result.problems, file, unchanged);
  if (options.Json()) {
    JsonLinesWriter(stdout).Write(
        JsonObject()
            .Add("type", "summary")
            .Add("file", file)
            .Add("readings", static_cast<int64_t>(readings.readings.size()))
            .Add("added", result.added)
            .Add("replaced", result.replaced));
    return 0;
  }
  std::printf("Imported %zu readings from %s (%lld new, %lld replaced)\n", readings.readings.size(),
              file.c_str(), static_cast<long long>(result.added),
              static_cast<long long>(result.replaced));
  return 0;
}

std::optional<double> DateOption(const Options& options, const OptionSpec& option) {
  if (!options.Has(option.name)) return std::nullopt;
  const std::optional<double> day = DayNumberOfIsoDate(options.Value(option.name));
  // Both a successful parse and a length of exactly ten characters are required, so a text that
  // parses but is not ten characters long is refused as well.
  if (!day || options.Value(option.name).size() != 10)
    throw UsageError("--" + option.name + " takes a date YYYY-MM-DD");
  return day;
}

// Undoes a wrong import: by the readings file (its sites and dates) or by a time range.
int DeleteReadings(const Options& options) {
  const bool byFile = options.Has(kFile.name);
  const bool byRange = options.Has(kRange.name) || options.Has(kFrom.name) || options.Has(kTo.name);
  // Exactly one way must be given: giving neither is refused, and so is giving both, for example
  // --file together with --from.
  if (byFile == byRange) throw UsageError("give --file CSV, or --range RANGE or --from/--to");
  int64_t deleted = 0;
  if (byFile) {
    const std::string& file = options.Value(kFile.name);
    const ReadingsFile readings = ReadReadingsFile(file);
    if (!readings.problems.empty())
      ReportProblems(options, readings.problems, file, "no reading was deleted");
    const std::unique_ptr<Database> database = OpenExistingDatabase(options);
    // Deletes the stored readings that match the file's sites and dates; a file with problems
    // deletes nothing.
    deleted = MakeReadingStore(*database)->DeleteSame(readings.readings);
  } else {
    // Without --range the range stays Custom, so --from or --to on their own make a Custom range.
    int code = trCustom;
    if (options.Has(kRange.name)) {
      const std::optional<int> parsed = ParseTimeRange(options.Value(kRange.name));
      if (!parsed || *parsed == trUpToDate)
        throw UsageError("--range takes a range of days, not '" + options.Value(kRange.name) + "'");
      code = *parsed;
    }
    // For example, --range Today together with --to is refused, because the dates apply only to a
    // Custom range.
    if ((options.Has(kFrom.name) || options.Has(kTo.name)) && code != trCustom)
      throw UsageError("--from and --to belong to a Custom range");
    const std::optional<double> from = DateOption(options, kFrom), to = DateOption(options, kTo);
    // The two dates are compared as day numbers; equal dates are allowed and give a single day.
    if (from && to && *from > *to)
      throw UsageError("--from " + options.Value(kFrom.name) + " is after --to " +
                       options.Value(kTo.name) + "; the range would hold no day");
    // Today's date is passed in, so ranges such as Today or Last Month resolve relative to the day
    // the command runs.
    const ReadingSpan span = SpanOfTimeRange(code, from, to, rtl::Date());
    const std::unique_ptr<Database> database = OpenExistingDatabase(options);
    deleted = MakeReadingStore(*database)->DeleteDated(span.from, span.until);
  }
  if (options.Json())
    JsonLinesWriter(stdout).Write(JsonObject().Add("type", "deleted").Add("readings", deleted));
  else
    std::printf("Deleted %lld reading%s\n", static_cast<long long>(deleted),
                deleted == 1 ? "" : "s");
  return 0;
}

// "YYYY-MM-DD HH:MM:SS" as ISO 8601 ("YYYY-MM-DDTHH:MM:SS"); a date alone stays as it is.
std::string IsoDateTime(std::string stored) {
  // Only a space at index 10 becomes 'T'; a date alone, or text with anything else at that index,
  // is returned unchanged.
  if (stored.size() > 10 && stored[10] == ' ') stored[10] = 'T';
  return stored;
}

int ListReadings(const Options& options) {
  // The limit is read before the database is opened, so a bad --limit fails before any database
  // work.
  const std::optional<int64_t> limit = LimitOf(options);
  const std::unique_ptr<Database> database = OpenExistingDatabase(options);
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
    // %.15g prints up to fifteen significant digits without trailing zeros (12.50 prints as 12.5);
    // a missing value keeps "(none)".
    if (reading.value) std::snprintf(value, sizeof value, "%.15g", *reading.value);
    std::printf("%-16s %12s  %s\n", TerminalSafe(reading.site).c_str(), value,
                reading.date.value_or("(none)").c_str());
  }
  // Count gives the total number of stored readings, which may be larger than the number of rows
  // listed under --limit.
  std::printf("%lld readings stored\n", static_cast<long long>(store->Count()));
  return 0;
}

int RunReadings(const Options& options) {
  const std::vector<std::string>& args = options.Positional();
  // With no positional argument the action is empty and falls through to the usage error below.
  const std::string action = args.empty() ? "" : args[0];
  if (action == "import") {
    if (args.size() != 2) throw UsageError("give exactly one FILE");
    return ImportReadings(options, args[1]);
  }
  // list and delete take no argument after the action itself.
  if (action != "list" && action != "delete") throw UsageError("give import FILE, list, or delete");
  if (args.size() != 1) throw UsageError("takes no arguments");
  return action == "list" ? ListReadings(options) : DeleteReadings(options);
}

const CommandRegistration kReadings(
    {.name = "readings",
     .summary = "imports, lists and deletes meter readings",
     .actions = {{.name = "import",
                  .summary = "stores the readings of a handheld's CSV file, all or none",
                  .arguments = "FILE",
                  .example = "qorhost readings import samples/readings.csv"},
                 {.name = "list",
                  .summary = "lists the stored readings by site and date",
                  .options = {LimitOption("readings")},
                  .example = "qorhost readings list --limit 10\nqorhost readings list --json"},
                 {.name = "delete",
                  .summary = "deletes the readings of a readings file or of a time range",
                  .options = {kFile, kRange, kFrom, kTo},
                  .example = "qorhost readings delete --file samples/readings.csv\n"
                             "qorhost readings delete --range Today"}},
     .run = RunReadings});

}  // namespace

}  // namespace qorhost
