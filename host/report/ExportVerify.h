// Checking a billing file that an export wrote, before it leaves the building: its lines and
// line ends, its line count, and what the library's own import plug-in reads from it compared
// with the readings dataset it was written from.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Unit_DataSet.h"
#include "contract/PluginLibrary.h"

namespace qorhost {

// A character of the readings that the file's code page cannot hold; the file has '?' there.
struct LostCharacter {
  int64_t line;           // from 1
  int column;             // character position in the line, from 1
  std::string character;  // UTF-8
  std::string field;      // the dataset field it came from
};

struct VerifyResult {
  int64_t lines = 0;
  std::vector<std::string> problems;  // each one a reason the file is not as it should be
  std::vector<LostCharacter> lost;
  bool Passed() const { return problems.empty(); }
};

// Checks `file` against `expectedLines` (the plug-in's inserted count) and the records of
// `dataSet` (opened and walked from its first record), reading the file back through the import
// plug-in (id 107) of `library`. `progress`, when given, is told each line read back.
using VerifyProgress = std::function<void(int64_t line, int64_t lines)>;
VerifyResult VerifyBillingFile(const std::string& file, int64_t expectedLines, TDataSet& dataSet,
                               const PluginLibrary& library, const VerifyProgress& progress = {});

}  // namespace qorhost
