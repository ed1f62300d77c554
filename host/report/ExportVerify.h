// Checking a billing file that an export wrote, before it leaves the building: its lines and
// line ends, its line count, and what the library's own import plug-in reads from it compared
// with the readings dataset it was written from.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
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

using VerifyProgress = std::function<void(int64_t line, int64_t lines)>;

struct VerifyResult {
  int64_t lines = 0;
  std::vector<std::string> problems;  // each one a reason the file is not as it should be
  std::vector<LostCharacter> lost;
  bool Passed() const { return problems.empty(); }
};

class ExpectedValues;

// What the export's own walk of the readings leaves for the check, so that it need not read them
// again: for every record, a digest of the values its line must read back as, and the characters
// the code page cannot hold.
class RecordDigests {
 public:
  RecordDigests();
  ~RecordDigests();
  RecordDigests(const RecordDigests&) = delete;
  RecordDigests& operator=(const RecordDigests&) = delete;

  // Takes the record `dataSet` stands on, its record `recNo` (from 1).
  void Take(TDataSet& dataSet, int32_t recNo);

 private:
  friend VerifyResult VerifyBillingFile(const std::string&, int64_t, TDataSet&,
                                        const PluginLibrary&, const VerifyProgress&,
                                        const RecordDigests*);
  std::unique_ptr<ExpectedValues> expected_;
  TDataSet* dataSet_ = nullptr;
  std::vector<uint64_t> digests_;
  std::vector<LostCharacter> lost_;
};

// Checks `file` against `expectedLines` (the plug-in's inserted count) and the records of
// `dataSet` (opened and walked from its first record), reading the file back through the import
// plug-in (id 107) of `library`. `progress`, when given, is told each line read back. With
// `digests` taken while the export walked the same records, the readings are read again only when
// the file does not match them.
VerifyResult VerifyBillingFile(const std::string& file, int64_t expectedLines, TDataSet& dataSet,
                               const PluginLibrary& library, const VerifyProgress& progress = {},
                               const RecordDigests* digests = nullptr);

}  // namespace qorhost
