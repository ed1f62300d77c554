// qorhost sites: the stored meter sites as a table, or one JSON object per site.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Commands.h"
#include "LimitOption.h"
#include "report/JsonLines.h"
#include "report/Progress.h"
#include "store/HostDatabase.h"
#include "store/SiteStore.h"
#include "store/SiteValues.h"

namespace qorhost {

namespace {

// Characters, not bytes, of UTF-8 text: what the text takes on a terminal in most cases.
size_t DisplayWidth(const std::string& utf8) {
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "é" (0xC3 0xA9) counts
  // as 1. A double-width character still counts as 1.
  return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// Joins the cells with two blanks between them and pads each cell except the last up to its
// column's width, so no line ends in blanks. widths[i] must be at least the cell's width, because
// the subtraction is unsigned; PrintTable sizes widths so that it is.
void PrintRow(const std::vector<std::string>& cells, const std::vector<size_t>& widths) {
  std::string line;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) line += "  ";
    line += cells[i];
    if (i + 1 < cells.size()) line.append(widths[i] - DisplayWidth(cells[i]), ' ');
  }
  std::printf("%s\n", line.c_str());
}

void PrintTable(const SiteTable& table) {
  std::vector<std::vector<std::string>> cells;
  for (const std::vector<SiteValue>& row : table.rows) {
    std::vector<std::string>& texts = cells.emplace_back();
    // Texts read from a billing file may hold control characters, a NUL among them.
    for (const SiteValue& value : row) texts.push_back(TerminalSafe(SiteValueText(value)));
  }
  // Each width starts at its header's width and grows to the widest cell in that column. A row
  // must not have more cells than there are columns.
  std::vector<size_t> widths;
  for (const std::string& column : table.columns) widths.push_back(DisplayWidth(column));
  for (const std::vector<std::string>& row : cells)
    for (size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], DisplayWidth(row[i]));

  PrintRow(table.columns, widths);
  std::vector<std::string> rules;
  for (size_t width : widths) rules.emplace_back(width, '-');
  PrintRow(rules, widths);
  for (const std::vector<std::string>& row : cells) PrintRow(row, widths);
  // When a limit cut the list short, the count tells how many were shown: 10 rows of 250 print
  // "(10 of 250 sites)".
  if (static_cast<int64_t>(table.rows.size()) < table.totalCount) {
    std::printf("(%zu of %lld sites)\n", table.rows.size(),
                static_cast<long long>(table.totalCount));
  } else {
    std::printf("(%lld sites)\n", static_cast<long long>(table.totalCount));
  }
}

void PrintJson(const SiteTable& table) {
  JsonLinesWriter out(stdout);
  for (const std::vector<SiteValue>& row : table.rows) {
    JsonObject site;
    // JSON gets the raw values through AddSiteValue, not the TerminalSafe texts used in the table.
    for (size_t i = 0; i < row.size(); ++i) AddSiteValue(site, table.columns[i], row[i]);
    out.Write(site);
  }
  out.Flush();
}

int RunSites(const Options& options) {
  if (!options.Positional().empty()) throw UsageError("takes no arguments");
  const std::optional<int64_t> limit = LimitOf(options);
  const std::unique_ptr<Database> database = OpenExistingDatabase(options);
  const SiteTable table = MakeSiteStore(*database)->List(limit);
  // Only the --json option decides the format.
  if (options.Has(JsonOption().name))
    PrintJson(table);
  else
    PrintTable(table);
  return 0;
}

const CommandRegistration kSites({.name = "sites",
                                  .summary = "lists the meter sites in the database",
                                  .options = {LimitOption("sites")},
                                  .example = "qorhost sites --limit 10\nqorhost sites --json",
                                  .run = RunSites});

}  // namespace

}  // namespace qorhost
