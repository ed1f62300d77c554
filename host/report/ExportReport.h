// What `qorhost export` tells its user: text with a progress display for people, or JSON Lines
// for scripts (one object per event).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "ExportVerify.h"

namespace qorhost {

// What is true after the run, read from the files where it can be.
struct ExportSummary {
  std::string set;
  std::string outputFile;  // the file this run wrote; empty when it wrote none
  int64_t lines = 0;       // lines of the file now under that name; 0 when the run failed
  int64_t linesBuilt = 0;  // the plug-in's inserted count: lines built, saved or not
  std::string backup;      // where this run kept the previous file; empty when it kept none
  std::string error;       // the plug-in's error text, empty after a run without failure
  double seconds = 0;
};

class ExportReport {
 public:
  virtual ~ExportReport() = default;
  // The set to export and the file it names.
  virtual void Start(const std::string& set, const std::string& file) = 0;
  // The plug-in's notifications: "started", "finished".
  virtual void Notification(const char* name) = 0;
  virtual void Message(std::u16string_view text) = 0;
  virtual void Progress(int32_t position, int32_t total) = 0;
  // A failure that the plug-in passed on instead of answering (the file-name check, the
  // dataset): the export did not run or did not finish.
  virtual void Error(const std::string& message) = 0;
  virtual void Result(const ExportSummary& summary) = 0;
  virtual void Verified(const VerifyResult& result) = 0;
};

// Text: a progress display on standard error when that is a terminal, the failure message on
// standard error, the summary and the check on standard output.
std::unique_ptr<ExportReport> MakeTextExportReport();

// One JSON object per line on standard output (doc/qorhost.md describes them).
std::unique_ptr<ExportReport> MakeJsonExportReport();

}  // namespace qorhost
