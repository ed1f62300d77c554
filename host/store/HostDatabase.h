// Where qorhost keeps its database, and opening it for a command.
#pragma once

#include <memory>
#include <string>

#include "Database.h"
#include "Options.h"

namespace qorhost {

// --db PATH: the database file to use.
const OptionSpec& DatabaseOption();

// qorhost.db in qorhost's per-user data folder: the user's application-data folder followed by
// the file description of qorhost's version information (the folder the plug-in library
// creates for its host at start-up).
std::string DefaultDatabasePath();

// The file named by --db, else by the environment variable QORHOST_DB; empty when neither
// names one.
std::string ChosenDatabasePath(const Options& options);

// The chosen file, else the default.
std::string DatabasePath(const Options& options);

// Opens (and creates, with the schema, on first use) the database that the options name; the
// default database's folder is created when missing.
std::unique_ptr<Database> OpenDatabase(const Options& options);

// Opens the database that the options name for a command that only uses what is stored: a
// database that does not exist is an error, and none is created.
std::unique_ptr<Database> OpenExistingDatabase(const Options& options);

}  // namespace qorhost
