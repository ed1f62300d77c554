// What the export commands share: the export set named on the command line, and the library's
// export plug-in with the set attached.
#pragma once

#include <memory>
#include <string>

#include "Database.h"
#include "HostExportDesc.h"
#include "Options.h"
#include "PluginLibrary.h"
#include "Unit_PluginExport.h"
#include "store/ExportSetStore.h"

namespace qorhost {

inline constexpr int32_t kExportPluginId = 108;

// The library's plug-in of that id, or std::runtime_error naming the id.
template <class PluginClass>
PluginClass* PluginOfId(const PluginPtr& object, int32_t id) {
  // The library's classes are hidden, so their run-time type is compared by id, not by cast.
  if (!object || object->GetId() != id)
    throw std::runtime_error("the library offers no plug-in with id " + std::to_string(id));
  return static_cast<PluginClass*>(object.get());
}

// A stored export set attached to the library's export plug-in.
class ExportSession {
 public:
  // Opens the database and the set named `setName` (std::runtime_error when there is none),
  // loads the library and attaches the set to a new export plug-in.
  ExportSession(const Options& options, const std::string& setName);
  ~ExportSession();

  Database& database() { return *database_; }
  ExportSetStore& store() { return *store_; }
  HostExportDesc& desc() { return *desc_; }
  TPluginExport& plugin() { return *plugin_; }
  PluginLibrary& library() { return *library_; }

  // Runs action, which calls into the library, so that an error it raises outlives the library
  // (PluginLibrary::Run).
  template <class Action>
  auto Run(Action&& action) -> decltype(action()) {
    return library_->Run(std::forward<Action>(action));
  }

 private:
  // In this order, so that the plug-in goes first, before the library that holds its code and
  // the description and database it uses.
  std::unique_ptr<Database> database_;
  std::unique_ptr<ExportSetStore> store_;
  std::unique_ptr<HostExportDesc> desc_;
  std::unique_ptr<PluginLibrary> library_;
  PluginPtr object_;
  TPluginExport* plugin_ = nullptr;
};

// What qorhost adds to the plug-in's refusal when the billing file exists and the command was
// given no answer to the question whether to replace it.
inline constexpr char kOverwriteHint[] =
    "qorhost: the billing file exists; give --yes to replace it (the previous file is kept as "
    "the backup) or --no to keep it";

// The stored set of that name; std::runtime_error when there is none.
ExportSetRecord FindExportSet(ExportSetStore& store, const std::string& name);

}  // namespace qorhost
