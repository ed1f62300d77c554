// What `qorhost import` tells its user: text with a progress display for people, or JSON Lines
// for scripts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "contract/HostParamList.h"
#include "store/SiteStore.h"

namespace qorhost {

struct ImportSummary {
  std::string file;
  int64_t lines = 0;  // lines read, records and failed lines together
  int64_t inserted = 0;
  int64_t updated = 0;
  int64_t failed = 0;
  double seconds = 0;
};

class ImportReport {
 public:
  virtual ~ImportReport() = default;

  // The file to import, the folder the plug-in proposed (empty when none) and the options it set.
  virtual void Start(const std::string& file, const std::string& proposedFolder,
                     const HostParamList& options) = 0;
  virtual void OpenFailed(const std::string& error) = 0;
  // The file is loaded and holds `records` lines.
  virtual void Loaded(int64_t records) = 0;
  virtual void Message(std::u16string_view text) = 0;
  // A stored record: `line` is its one-based line number, values[i] went to fields[i].
  virtual void Record(int64_t line, const std::vector<std::string>& fields,
                      const std::vector<SiteValue>& values, SiteStoreResult result) = 0;
  // A line the plug-in could not read, with the plug-in's error text.
  virtual void Failed(int64_t line, const std::string& error) = 0;
  // The import stopped early; nothing of it was stored.
  virtual void Interrupted(const ImportSummary& summary) = 0;
  virtual void Finished(const ImportSummary& summary) = 0;
};

// Text: a progress display on standard error when that is a terminal, failed lines on standard
// error (the first few), the summary on standard output.
std::unique_ptr<ImportReport> MakeTextImportReport();

// One JSON object per line on standard output (the format is described in doc/qorhost.md).
std::unique_ptr<ImportReport> MakeJsonImportReport();

}  // namespace qorhost
