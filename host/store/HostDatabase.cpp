#include "HostDatabase.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "FileUtils.h"
#include "OsCalls.h"
#include "ShellFolders.h"
#include "contract/HostIdentity.h"
#include "contract/HostText.h"

namespace qorhost {

namespace {

constexpr char kDatabaseFileName[] = "qorhost.db";
// Names the database for every command that is given no --db.
constexpr char kDatabaseVariable[] = "QORHOST_DB";

rtl::String UserDataFolder() {
  char16_t appData[4096];
  if (!rtl::GetShellFolderPath(rtl::CSIDL_APPDATA, appData, sizeof appData / sizeof appData[0]))
    throw std::runtime_error("the user's application-data folder is unknown; give --db PATH");
  return rtl::IncludeTrailingPathDelimiter(rtl::IncludeTrailingPathDelimiter(appData) +
                                           ReadHostIdentity().description);
}

}  // namespace

const OptionSpec& DatabaseOption() {
  static const OptionSpec option{"db", "PATH",
                                 "the database (default: $QORHOST_DB, else the per-user one)"};
  return option;
}

std::string DefaultDatabasePath() {
  return ToUtf8(UserDataFolder()) + kDatabaseFileName;
}

std::string ChosenDatabasePath(const Options& options) {
  if (options.Has(DatabaseOption().name)) {
    // An empty --db is most often an unset shell variable: the default database is not meant.
    const std::string path = options.Value(DatabaseOption().name);
    if (path.empty()) throw UsageError("--db takes the path of a database, not an empty text");
    return path;
  }
  const char* environment = std::getenv(kDatabaseVariable);
  return environment ? environment : "";
}

std::string DatabasePath(const Options& options) {
  const std::string chosen = ChosenDatabasePath(options);
  return chosen.empty() ? DefaultDatabasePath() : chosen;
}

std::unique_ptr<Database> OpenDatabase(const Options& options) {
  if (ChosenDatabasePath(options).empty()) {
    const rtl::String folder = UserDataFolder();
    if (!rtl::ForceDirectories(folder))
      throw std::runtime_error("Cannot create folder \"" + ToUtf8(folder) + "\"");
  }
  const std::string path = DatabasePath(options);
  // A link to nothing, as someone may plant in a shared folder, would have the new database
  // created wherever it points.
  std::error_code error;
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, error)) &&
      !std::filesystem::exists(std::filesystem::status(path, error)))
    throw DatabaseError("Cannot open database \"" + path +
                        "\": it is a link to a file that does not exist");
  return std::make_unique<Database>(path);
}

std::unique_ptr<Database> OpenExistingDatabase(const Options& options) {
  const std::string path = DatabasePath(options);
  if (rtl::Os().pathKind(rtl::Utf8ToString(path)) == rtl::PathKind::None)
    throw std::runtime_error("no database at " + path + "; `qorhost import` creates one");
  // SQLite takes an empty file for an empty database and would write the schema into it.
  std::error_code error;
  if (std::filesystem::is_regular_file(path, error) && std::filesystem::file_size(path, error) == 0)
    throw std::runtime_error("no database at " + path + ", an empty file; `qorhost import` " +
                             "makes it one");
  return std::make_unique<Database>(path);
}

}  // namespace qorhost
