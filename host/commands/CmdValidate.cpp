// qorhost validate: a conformance check of a plug-in library of this contract. One line per
// check; the exit code is 1 when any check failed.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "Commands.h"
#include "Unit_PluginExport.h"
#include "Unit_PluginImport.h"
#include "ValidateProbe.h"
#include "contract/HostText.h"
#include "contract/PluginLibrary.h"
#include "report/JsonLines.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qorhost {

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Set when the build uses AddressSanitizer, detected either by the GCC macro or by clang's
// __has_feature. It only changes the leak check's name; the heap is still measured.
constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

// Each id is created this many times during the leak measurement.
constexpr int kLeakCycles = 1000;
// A leak of one heap block per object over kLeakCycles objects is well above this.
constexpr size_t kLeakTolerance = 16 * 1024;

class CheckReport {
 public:
  // In text mode each check prints one PASS or FAIL line; in JSON mode it writes one "check"
  // object.
  explicit CheckReport(bool json) : json_(json) {}

  // Runs one check. body answers an empty text when the check passes, else the reason; a
  // failure it raises fails the check too.
  bool Run(const std::string& name, const std::function<std::string()>& body) {
    // Exceptions become reasons, so a check that throws fails on its own and the checks after it
    // still run.
    std::string reason;
    try {
      reason = body();
    } catch (const std::exception& error) {
      reason = std::string("raised \"") + error.what() + "\"";
    } catch (...) {
      reason = "raised an exception that is no std::exception";
    }
    ++checks_;
    if (!reason.empty()) ++failures_;
    if (json_) {
      JsonObject check;
      check.Add("type", "check").Add("check", name).Add("passed", reason.empty());
      if (reason.empty())
        check.AddNull("reason");
      else
        check.Add("reason", reason);
      out_.Write(check);
    } else if (reason.empty()) {
      std::printf("PASS  %s\n", name.c_str());
    } else {
      std::printf("FAIL  %s: %s\n", name.c_str(), reason.c_str());
    }
    // Flushing after every check keeps the lines already reported on screen even if a later call
    // into the library ends the process.
    std::fflush(stdout);
    return reason.empty();
  }

  int Finish() {
    if (json_) {
      out_.Write(
          JsonObject().Add("type", "summary").Add("checks", checks_).Add("failed", failures_));
      if (failures_ > 0) {
        out_.Write(JsonObject()
                       .Add("type", "error")
                       .Add("error", std::to_string(failures_) + " of " + std::to_string(checks_) +
                                         " checks failed"));
      }
    } else {
      std::printf("%d checks, %d failed\n", checks_, failures_);
    }
    // The exit code is 0 only when no check failed.
    return failures_ == 0 ? 0 : 1;
  }

 private:
  bool json_;
  JsonLinesWriter out_{stdout};
  int checks_ = 0;
  int failures_ = 0;
};

// Swaps the case of ASCII letters only: "Qor_Plugin1" becomes "qOR_pLUGIN1". Other characters stay
// as they are, so a key without letters comes back unchanged.
std::u16string WithOtherCase(std::u16string text) {
  for (char16_t& c : text) {
    if (c >= u'a' && c <= u'z') {
      c = static_cast<char16_t>(c - u'a' + u'A');
    } else if (c >= u'A' && c <= u'Z') {
      c = static_cast<char16_t>(c - u'A' + u'a');
    }
  }
  return text;
}

std::string KeyOf(TPlugin& plugin) {
  return AnsweredText([&](QorBStr* r) { plugin.GetKey(r); });
}

std::string CheckIsKeyRefusals(TPlugin& plugin, const std::u16string& key) {
  std::string reason;
  // Each accepted text adds "accepts <what>" to the reason, joined with "; ".
  auto refuse = [&](const char16_t* text, const char* what) {
    if (plugin.IsKey(text)) reason += std::string(reason.empty() ? "" : "; ") + "accepts " + what;
  };
  const std::u16string otherCase = WithOtherCase(key);
  // This probe is skipped when swapping cases leaves the key the same.
  if (otherCase != key) refuse(otherCase.c_str(), "the key in other case");
  refuse((key + u" ").c_str(), "the key with a trailing blank");
  // nullptr stands for the empty text.
  refuse(nullptr, "the empty text");
  return reason;
}

std::string CheckFreshCounters(TPlugin& plugin, const std::string& key) {
  std::string reason;
  auto expectZero = [&](int32_t value, const char* what) {
    if (value != 0) {
      reason +=
          std::string(reason.empty() ? "" : "; ") + what + " answers " + std::to_string(value);
    }
  };
  // The key alone decides the type the object is cast to. An object with any other key gets no
  // counter checks and passes.
  if (key == "QorPlugin_Import") {
    expectZero(static_cast<TPluginImport&>(plugin).GetRecordCount(), "GetRecordCount");
  } else if (key == "QorPlugin_Export") {
    auto& exporter = static_cast<TPluginExport&>(plugin);
    expectZero(exporter.GetTotalCount(), "GetTotalCount");
    expectZero(exporter.GetInsertedCount(), "GetInsertedCount");
    expectZero(exporter.GetUpdatedCount(), "GetUpdatedCount");
    expectZero(exporter.GetSkippedCount(), "GetSkippedCount");
    if (exporter.GetExportDesc() != nullptr) reason += "; GetExportDesc answers a description";
    const std::string output = AnsweredText([&](QorBStr* r) { exporter.GetOutputFileName(r); });
    if (!output.empty()) reason += "; GetOutputFileName answers '" + output + "'";
  }
  return reason;
}

#if defined(__GLIBC__)
constexpr bool kHeapMeasurable = true;
// Bytes in use are the arena bytes in use (uordblks) plus the mmapped blocks (hblkhd), so both
// small and large allocations count.
size_t AllocatedBytes() {
  const struct mallinfo2 info = ::mallinfo2();
  return info.uordblks + info.hblkhd;
}
#else
constexpr bool kHeapMeasurable = false;
// Without glibc both readings are 0, so CheckNoLeak never fails.
size_t AllocatedBytes() {
  return 0;
}
#endif

// Each cycle creates one object per id and asks it for its five texts, so that the library's
// string handling is exercised too. Each PluginPtr goes out of scope at the end of its iteration.
void CreateAndDestroy(const PluginLibrary& library, const std::vector<int32_t>& ids, int cycles) {
  for (int i = 0; i < cycles; ++i) {
    for (int32_t id : ids) {
      PluginPtr plugin = library.Create(id);
      // Ids that create nothing are skipped here; creation itself is checked by CheckPlugin.
      if (!plugin) continue;
      AnsweredText([&](QorBStr* r) { plugin->GetKey(r); });
      AnsweredText([&](QorBStr* r) { plugin->GetCaption(r); });
      AnsweredText([&](QorBStr* r) { plugin->GetName(r); });
      AnsweredText([&](QorBStr* r) { plugin->GetDescription(r); });
      AnsweredText([&](QorBStr* r) { plugin->GetErrorText(r); });
    }
  }
}

std::string CheckNoLeak(const PluginLibrary& library, const std::vector<int32_t>& ids) {
  CreateAndDestroy(library, ids, 10);  // first uses may set up lasting state
  const size_t before = AllocatedBytes();
  CreateAndDestroy(library, ids, kLeakCycles);
  const size_t after = AllocatedBytes();
  // Only growth beyond the tolerance fails. The comparison adds instead of subtracting, so a heap
  // that shrank never underflows.
  if (after > before + kLeakTolerance) {
    return "the heap grew by " + std::to_string(after - before) + " bytes";
  }
  return std::string();
}

// What an operation that needs an export set does without one: it must fail with a text, by
// raising an error or by its error text, and never use the missing description.
std::string FailsWithAText(TPluginExport& exporter, const char* operation,
                           const std::function<void()>& call) {
  // Raising an exception with a non-empty text passes. If nothing is raised, the plug-in's error
  // text must be non-empty.
  try {
    call();
  } catch (const std::exception& error) {
    return std::string(error.what()).empty() ? std::string(operation) + " raises an empty text"
                                             : std::string();
  }
  const std::string text = AnsweredText([&](QorBStr* r) { exporter.GetErrorText(r); });
  return text.empty() ? std::string(operation) + " answers without an error text" : std::string();
}

std::string CheckWithoutExportSet(TPlugin& plugin) {
  auto& exporter = static_cast<TPluginExport&>(plugin);
  // The object is fresh from CheckPlugin, so no export set has been attached.
  std::string reason = FailsWithAText(exporter, "Execute", [&] { exporter.Execute(); });
  bool opened = false;
  std::string editor = FailsWithAText(exporter, "CreateEditor",
                                      [&] { opened = exporter.CreateEditor() != nullptr; });
  // An editor that opens is a failure even if an error text was also set, and this reason replaces
  // the one from FailsWithAText.
  if (opened) editor = "CreateEditor opens an editor";
  if (!editor.empty()) reason += (reason.empty() ? "" : "; ") + editor;
  return reason;
}

// Before OpenSource an import holds no lines: ReadRecord answers as at the end of the data.
std::string CheckReadBeforeOpenSource(TPluginImport& importer) {
  const int32_t count = importer.GetValueCount();
  // The count is bounded before it sizes the vector, so a wild answer cannot cause a huge
  // allocation.
  if (count < 0 || count > 4096) return "GetValueCount answers " + std::to_string(count);
  std::vector<QorVariant> values(static_cast<size_t>(count));
  for (QorVariant& value : values) QorVariantInit(&value);
  bool delivered = false;
  // The variants are cleared on both paths, so whatever ReadRecord wrote is released even when it
  // throws.
  try {
    delivered = importer.ReadRecord(values.data());
  } catch (...) {
    for (QorVariant& value : values) QorVariantClear(&value);
    throw;
  }
  for (QorVariant& value : values) QorVariantClear(&value);
  if (delivered) return "it delivers a record";
  const std::string text = AnsweredText([&](QorBStr* r) { importer.GetErrorText(r); });
  // The check passes only when ReadRecord answers false and the error text stays empty.
  return text.empty() ? std::string() : "GetErrorText answers '" + text + "'";
}

std::string CheckDetachingTheExportSet(TPluginExport& exporter, ProbeExportDesc& desc) {
  // The probe description is attached and then detached. After that, Execute must fail as it does
  // on an object that never had one.
  exporter.SetExportDesc(&desc);
  if (exporter.GetExportDesc() != &desc)
    return "GetExportDesc does not answer the attached description";
  exporter.SetExportDesc(nullptr);
  if (exporter.GetExportDesc() != nullptr) return "GetExportDesc still answers a description";
  return FailsWithAText(exporter, "Execute", [&] { exporter.Execute(); });
}

// A run over a description without readings; its export-started notification calls the plug-in
// again as a host's callback might. Both calls must be refused with a text, and the run must
// keep its description.
std::string CheckReentryDuringARun(TPluginExport& exporter, ProbeExportDesc& desc) {
  // The callback is a captureless lambda, so it can convert to a plain function; its state reaches
  // it through the data pointer as a Reentry.
  struct Reentry {
    TPluginExport& exporter;
    int notifications = 0;
    std::string reason;
    void Refused(const char* operation, const std::function<void()>& call) {
      try {
        call();
        // Returning normally means the reentrant call was accepted. Only an exception with a text
        // counts as a refusal here; unlike FailsWithAText, an error text alone is not enough.
        reason += std::string(reason.empty() ? "" : "; ") + operation + " is accepted";
      } catch (const std::exception& error) {
        if (std::string(error.what()).empty())
          reason += std::string(reason.empty() ? "" : "; ") + operation + " raises an empty text";
      }
    }
  } reentry{exporter, 0, {}};
  exporter.SetExportDesc(&desc);
  exporter.SetOnExportStarted({[](void* data, TPlugin*) {
                                 auto& r = *static_cast<Reentry*>(data);
                                 ++r.notifications;
                                 r.Refused("Execute", [&] { r.exporter.Execute(); });
                                 r.Refused("SetExportDesc",
                                           [&] { r.exporter.SetExportDesc(nullptr); });
                               },
                               &reentry});
  const bool answered = exporter.Execute();
  // The callback is removed before the results are read, so no later call can reach reentry once
  // this function returns.
  exporter.SetOnExportStarted({});
  std::string reason = reentry.reason;
  auto add = [&](const std::string& text) { reason += (reason.empty() ? "" : "; ") + text; };
  if (!answered) add("Execute answers false");
  // Exactly one notification is expected for the single run.
  if (reentry.notifications != 1)
    add("the export-started notification came " + std::to_string(reentry.notifications) + " times");
  if (exporter.GetExportDesc() != &desc) add("the run's description is no longer attached");
  // The object is left without the probe description, which its caller destroys.
  exporter.SetExportDesc(nullptr);
  return reason;
}

// The order rules of the contract that a host can check without files or windows, each on a
// fresh object. probeFolder names a folder that does not exist.
void CheckOrderRules(CheckReport& report, const PluginLibrary& library, int32_t id,
                     const std::string& key, const std::u16string& probeFolder) {
  const std::string prefix = "id " + std::to_string(id) + ": ";
  if (key == "QorPlugin_Import") {
    report.Run(prefix + "ReadRecord before OpenSource answers false with an empty error text", [&] {
      PluginPtr plugin = library.Create(id);
      return CheckReadBeforeOpenSource(static_cast<TPluginImport&>(*plugin));
    });
  } else if (key == "QorPlugin_Export") {
    report.Run(prefix +
                   "SetExportDesc(nullptr) detaches the export set; Execute then fails with a "
                   "text",
               [&] {
                 // Each order check builds its own description and object. desc is declared first,
                 // so the plug-in object goes before it.
                 ProbeExportDesc desc(probeFolder);
                 PluginPtr plugin = library.Create(id);
                 return CheckDetachingTheExportSet(static_cast<TPluginExport&>(*plugin), desc);
               });
    report.Run(prefix + "a run refuses Execute and SetExportDesc from its callbacks", [&] {
      ProbeExportDesc desc(probeFolder);
      PluginPtr plugin = library.Create(id);
      return CheckReentryDuringARun(static_cast<TPluginExport&>(*plugin), desc);
    });
  }
}

void CheckPlugin(CheckReport& report, const PluginLibrary& library, int32_t id,
                 std::vector<std::u16string>& keys, const std::u16string& probeFolder) {
  const std::string prefix = "id " + std::to_string(id) + ": ";
  PluginPtr plugin;
  // If creation fails, the other checks for this id are skipped.
  report.Run(prefix + "creates an object", [&] {
    plugin = library.Create(id);
    return plugin ? std::string() : "QorPlugin_CreateObject answers none";
  });
  if (!plugin) return;
  report.Run(prefix + "GetId answers " + std::to_string(id), [&] {
    const int32_t answer = plugin->GetId();
    return answer == id ? std::string() : "it answers " + std::to_string(answer);
  });
  // The key is read outside any check and added to keys, which the cross-key check uses later.
  const std::string key = KeyOf(*plugin);
  const std::u16string key16 = FromUtf8(key);
  keys.push_back(key16);
  report.Run(prefix + "IsKey accepts its own key '" + key + "'",
             [&] { return plugin->IsKey(key16.c_str()) ? std::string() : "it answers false"; });
  report.Run(prefix + "IsKey refuses other case, a trailing blank and the empty text",
             [&] { return CheckIsKeyRefusals(*plugin, key16); });
  report.Run(prefix + "GetErrorText is empty on a fresh object", [&] {
    const std::string text = AnsweredText([&](QorBStr* r) { plugin->GetErrorText(r); });
    return text.empty() ? std::string() : "it answers '" + text + "'";
  });
  report.Run(prefix + "counters start at 0", [&] { return CheckFreshCounters(*plugin, key); });
  if (key == "QorPlugin_Export") {
    report.Run(prefix + "Execute and CreateEditor without an export set fail with a text",
               [&] { return CheckWithoutExportSet(*plugin); });
  }
  CheckOrderRules(report, library, id, key, probeFolder);
}

// The stages depend on each other. Loading, the entry points and a positive object count each stop
// the run with its summary when they fail.
int RunValidate(const Options& options) {
  if (!options.Positional().empty()) throw UsageError("takes no arguments");
  CheckReport report(options.Json());
  const std::string path = LibraryPath(options);
  std::unique_ptr<PluginLibrary> library;
  report.Run("loads " + path, [&] {
    try {
      // Only a LoadError is turned into a reason here; any other exception still fails the check
      // through Run.
      library = PluginLibrary::Open(path);
    } catch (const LoadError& error) {
      return std::string(error.what());
    }
    return std::string();
  });
  if (!library) return report.Finish();

  bool allEntryPoints = true;
  for (const std::string& name : EntryPointNames()) {
    // Using &= lets every entry point be reported before the run stops.
    allEntryPoints &= report.Run("exports " + name, [&] {
      return library->EntryPoint(name) ? std::string() : "not exported";
    });
  }
  if (!allEntryPoints) return report.Finish();

  int32_t count = 0;
  report.Run("offers plug-ins, the same number on every call", [&] {
    count = library->getObjectCount();
    // Trailing newlines are trimmed from the start-up messages, which are quoted only when the
    // count is wrong.
    std::string messages = library->StartupMessages();
    while (!messages.empty() && messages.back() == '\n') messages.pop_back();
    if (count <= 0) {
      return "QorPlugin_GetObjectCount answers " + std::to_string(count) +
             (messages.empty() ? "" : "; the start-up reported: " + messages);
    }
    const int32_t again = library->getObjectCount();
    return again == count
               ? std::string()
               : "it answers " + std::to_string(count) + ", then " + std::to_string(again);
  });
  if (count <= 0) return report.Finish();

  std::vector<int32_t> ids;
  report.Run("the id list fills exactly the count's elements with distinct ids", [&] {
    // The buffer holds count + 4 sentinel values. For a count of 3, elements 3 to 6 must still
    // hold the sentinel afterwards, and elements 0 to 2 must not. A real id equal to the sentinel
    // would be reported as unwritten.
    constexpr int32_t kUntouched = INT32_MIN + 0x5A5A;
    std::vector<int32_t> buffer(static_cast<size_t>(count) + 4, kUntouched);
    library->getIdList(buffer.data());
    ids.assign(buffer.begin(), buffer.begin() + count);
    for (size_t i = static_cast<size_t>(count); i < buffer.size(); ++i) {
      if (buffer[i] != kUntouched) return "it writes element " + std::to_string(i);
    }
    for (size_t i = 0; i < ids.size(); ++i) {
      if (ids[i] == kUntouched) return "it leaves element " + std::to_string(i) + " unwritten";
      // Each id is counted in the whole list, and the first one found twice is reported.
      if (std::count(ids.begin(), ids.end(), ids[i]) > 1)
        return "id " + std::to_string(ids[i]) + " is listed twice";
    }
    return std::string();
  });

  std::vector<std::u16string> keys;
  // A name next to the library, such as "./lib.so.no-such-folder", which the order checks use as a
  // folder that does not exist.
  const std::u16string probeFolder = FromUtf8(path + ".no-such-folder");
  for (int32_t id : ids) CheckPlugin(report, *library, id, keys, probeFolder);

  // Needs at least two keys. Equal keys from two ids are skipped by the other != own test.
  if (keys.size() > 1) {
    report.Run("no plug-in's IsKey accepts another plug-in's key", [&] {
      for (int32_t id : ids) {
        PluginPtr plugin = library->Create(id);
        if (!plugin) continue;
        const std::u16string own = FromUtf8(KeyOf(*plugin));
        for (const std::u16string& other : keys) {
          if (other != own && plugin->IsKey(other.c_str()))
            return "id " + std::to_string(id) + " accepts '" + ToUtf8(other) + "'";
        }
      }
      return std::string();
    });
  }

  // The probes are 0, -1 and one past the highest id, skipping any that is listed: for ids {1, 2,
  // 5} the probes are 0, -1 and 6.
  const int32_t beyond = ids.empty() ? 1 : *std::max_element(ids.begin(), ids.end()) + 1;
  for (int32_t unknown : {0, -1, beyond}) {
    if (std::find(ids.begin(), ids.end(), unknown) != ids.end()) continue;
    report.Run("unknown id " + std::to_string(unknown) + " creates no object", [&] {
      PluginPtr plugin = library->Create(unknown);
      return plugin ? "QorPlugin_CreateObject answers an object" : std::string();
    });
  }

  // The name says when the result cannot mean much. The check still runs either way, and without
  // heap measurement it always passes.
  std::string leakCheck = "creating and destroying " + std::to_string(kLeakCycles) +
                          " objects of each id leaks no memory";
  if (kUnderAddressSanitizer) {
    leakCheck += " (the leak sanitizer judges at exit)";
  } else if (!kHeapMeasurable) {
    leakCheck += " (the heap is not measured on this system)";
  }
  report.Run(leakCheck, [&] { return CheckNoLeak(*library, ids); });

  return report.Finish();
}

// Registered at static initialisation; validate takes no action and no positional arguments.
const CommandRegistration kValidate(
    {.name = "validate",
     .summary = "checks that a plug-in library keeps the plug-in contract",
     .example = "qorhost validate --library ./liblHarbel.so\nqorhost validate --json",
     .run = RunValidate});

}  // namespace

}  // namespace qorhost
