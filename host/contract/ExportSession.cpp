/*
 * Sets up what the export commands share. FindExportSet looks a set up by name and turns a missing
 * one into an error that names it. The constructor opens the database, builds the set's
 * description, loads the library, and only then creates the export plug-in and attaches the
 * description to it.
 */
#include "ExportSession.h"

#include "store/HostDatabase.h"

namespace qorhost {

ExportSetRecord FindExportSet(ExportSetStore& store, const std::string& name) {
  std::optional<ExportSetRecord> set = store.Find(name);
  if (!set) throw std::runtime_error("there is no export set named '" + name + "'");
  return std::move(*set);
}

ExportSession::ExportSession(const Options& options, const std::string& setName)
    : database_(OpenExistingDatabase(options)), store_(MakeExportSetStore(*database_)) {
  desc_ = std::make_unique<HostExportDesc>(*database_, *store_, FindExportSet(*store_, setName));
  library_ = PluginLibrary::Load(LibraryPath(options));
  Run([&] {
    // Created inside Run, so an error the library raises here outlives the library; the
    // description must already exist because the plug-in is handed a pointer to it.
    object_ = library_->Create(kExportPluginId);
    plugin_ = PluginOfId<TPluginExport>(object_, kExportPluginId);
    plugin_->SetExportDesc(desc_.get());
  });
}

ExportSession::~ExportSession() = default;

}  // namespace qorhost
