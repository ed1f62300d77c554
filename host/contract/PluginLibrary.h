// A plug-in library loaded at run time, as the meter-reading application loads it: by file
// name, its six entry points looked up by name. qorhost never links a plug-in library.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Options.h"
#include "Unit_Plugin.h"

namespace qorhost {

class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An error that a call into the library raised, copied into qorhost's own memory: the library's
// exception objects, their texts and their type names live in its code, which goes when the
// library is unloaded. `Kind` is the class name of the library's error.
class LibraryError : public std::runtime_error {
 public:
  LibraryError(const std::string& kind, const std::string& text)
      : std::runtime_error(text), kind_(kind) {}
  const std::string& Kind() const { return kind_; }

 private:
  std::string kind_;
};

// Plug-in objects belong to the host, which destroys them through their virtual destructor.
using PluginPtr = std::unique_ptr<TPlugin>;

// The names of the six entry points, in the order of their ordinals (1 to 6).
const std::vector<std::string>& EntryPointNames();

class PluginLibrary {
 public:
  // Loads the library and checks it: all six entry points present and at least one plug-in
  // offered. A library whose start-up failed offers none; LoadError then carries what the
  // library reported.
  static std::unique_ptr<PluginLibrary> Load(const std::string& path);
  // Loads the library without checking its entry points (for the conformance check).
  static std::unique_ptr<PluginLibrary> Open(const std::string& path);
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  const std::string& Path() const { return path_; }
  // What the library wrote on standard error while it was being loaded (its start-up).
  const std::string& StartupMessages() const { return startupMessages_; }
  // An entry point by name; nullptr when the library does not export it.
  void* EntryPoint(const std::string& name) const;

  // The entry points; Load guarantees them, after Open they may be null.
  QorPlugin_GetObjectCountFn getObjectCount = nullptr;
  QorPlugin_GetIdListFn getIdList = nullptr;
  QorPlugin_CreateObjectFn createObject = nullptr;
  QorPlugin_SetSkinFn setSkin = nullptr;
  QorPlugin_SetLanguageFn setLanguage = nullptr;
  QorPlugin_CloseFn close = nullptr;

  // The ids the library offers, sized by its object count.
  std::vector<int32_t> Ids() const;
  PluginPtr Create(int32_t id) const { return PluginPtr(createObject(id, 0, 0)); }

  // Runs action, which calls into the library, and turns any error that it raises into a
  // LibraryError while the library is still loaded. Whatever action owns is released first;
  // the library itself must outlive the call (it is the caller's).
  template <class Action>
  auto Run(Action&& action) const -> decltype(action()) {
    try {
      return action();
    } catch (const LibraryError&) {
      throw;
    } catch (const UsageError&) {
      throw;  // qorhost's own, about its command line
    } catch (const std::exception& error) {
      throw CopyOf(error);
    }
  }
  static LibraryError CopyOf(const std::exception& error);

 private:
  PluginLibrary(std::string path, void* handle, std::string startupMessages);

  std::string path_;
  void* handle_;
  std::string startupMessages_;
};

// The library beside the qorhost executable.
std::string DefaultLibraryPath();
// The library named by --library, else the default.
std::string LibraryPath(const Options& options);

}  // namespace qorhost
