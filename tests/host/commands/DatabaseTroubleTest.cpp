// qorhost handed a database it cannot use: not a database at all, a folder, a damaged one, one
// another program is writing, one the user may only read, or an empty --db. Each is refused
// with a message that names the file and the cause, and the file stays as it was.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "SampleSession.h"
#include "support/FileContents.h"

namespace hosttest {
namespace {

using testsupport::ReadAll;

// An open connection of the test's own to a database file.
class Connection {
 public:
  explicit Connection(const std::filesystem::path& path) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) ADD_FAILURE() << sqlite3_errmsg(db_);
  }
  ~Connection() { sqlite3_close(db_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void Execute(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
      ADD_FAILURE() << sql << ": " << (error ? error : "");
    sqlite3_free(error);
  }

 private:
  sqlite3* db_ = nullptr;
};

class DatabaseTroubleTest : public SampleSession {
 protected:
  // A copy of the samples' database under another name.
  std::filesystem::path CopyOfSamples(const std::string& name) const {
    const std::filesystem::path copy = temp_.Root() / name;
    std::filesystem::copy_file(Database(), copy);
    return copy;
  }
};

// --db PATH, the command -> exit code and message; the file at PATH is unchanged.
TEST_F(DatabaseTroubleTest, ADatabaseThatCannotBeUsedIsNamedAndLeftAsItIs) {
  const std::string sites = Sample("sites.txt").string();
  const std::string readings = Sample("readings.csv").string();
  temp_.WriteBytes("random.db", std::string("\x9f\x01\x00\xffnot sqlite at all\n", 21) +
                                    std::string(4000, '\x5a'));
  temp_.WriteBytes("notes.db", ReadAll(Sample("sites.txt")));
  std::filesystem::create_directory(temp_.Root() / "folder.db");
  const std::filesystem::path damaged = CopyOfSamples("damaged.db");
  Connection(damaged).Execute("DROP TABLE readings");
  const std::filesystem::path foreign = temp_.Root() / "places.sqlite";
  Connection(foreign).Execute("CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url TEXT)");

  const struct {
    const char* what;
    std::filesystem::path db;
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {"random bytes", temp_.Root() / "random.db", {"import", sites}, "\": file is not a database"},
      {"a text file", temp_.Root() / "notes.db", {"sites"}, "\": file is not a database"},
      {"... to store readings in",
       temp_.Root() / "notes.db",
       {"readings", "import", readings},
       "\": file is not a database"},
      {"a table missing", damaged, {"readings", "import", readings}, "\": no such table: readings"},
      {"... to list", damaged, {"readings", "list"}, "\": no such table: readings"},
      {"another program's database, only shown",
       foreign,
       {"sites"},
       "\" is not qorhost's: it holds tables of another program, such as moz_places"},
      {"... or stored into",
       foreign,
       {"import", sites},
       "\" is not qorhost's: it holds tables of another program, such as moz_places"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = ReadAll(c.db);
    std::vector<std::string> args = {"--db", c.db.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ChildResult result = Qorhost(args);
    EXPECT_EQ(result.exitCode, 1) << result.out;
    EXPECT_TRUE(Contains(result.err, "Database \"" + c.db.string() + c.err)) << result.err;
    EXPECT_EQ(ReadAll(c.db), before);
  }

  // An empty file is no database; a command that only shows leaves it empty.
  temp_.WriteBytes("empty.db", "");
  const std::string empty = temp_.NativePath("empty.db").string();
  const ChildResult shown = Qorhost({"--db", empty, "sites"});
  EXPECT_EQ(shown.exitCode, 1) << shown.out;
  EXPECT_TRUE(Contains(shown.err, "no database at " + empty + ", an empty file")) << shown.err;
  EXPECT_EQ(std::filesystem::file_size(empty), 0u);

  const std::string folder = (temp_.Root() / "folder.db").string();
  const ChildResult result = Qorhost({"--db", folder, "import", sites});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_TRUE(Contains(result.err, "Cannot open database \"" + folder + "\": Is a directory"))
      << result.err;
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// A second qorhost that finds the database being written waits a while, then gives up with a
// message naming the database; the first writer's work is not disturbed.
TEST_F(DatabaseTroubleTest, ADatabaseWrittenByAnotherProgramIsNamedAndLeftToIt) {
  const std::string before = ReadAll(Database());
  Connection other(Database());
  other.Execute("BEGIN IMMEDIATE");
  other.Execute("DELETE FROM readings");

  const ChildResult result = OnSamples({"import", Sample("sites.txt").string()});
  EXPECT_EQ(result.exitCode, 1) << result.out;
  EXPECT_TRUE(Contains(result.err, "Database \"" + Database().string() + "\": database is locked"))
      << result.err;
  EXPECT_EQ(ReadAll(Database()), before);

  other.Execute("COMMIT");
  const ChildResult list = OnSamples({"readings", "list"});
  EXPECT_TRUE(Contains(list.out, "0 readings stored")) << list.out << list.err;
}

// A disk that fills up in the middle of an import (here a limit on the size of files that the
// process may write): the import fails with the system's reason, and the database is as it
// was, also for the next command.
TEST_F(DatabaseTroubleTest, AnImportThatFillsTheDiskLeavesTheDatabaseAsItWas) {
  const std::string first = ReadAll(Sample("sites.txt")).substr(0, 176);
  std::string sites;
  for (int i = 0; i < 5000; ++i) {
    char id[13];
    std::snprintf(id, sizeof id, "9999%08d", i);
    sites += id + first.substr(12) + "\r\n";
  }
  temp_.WriteBytes("many.txt", sites);
  const std::string before = ReadAll(Database());

  // No signal for a file grown too large: the write fails with EFBIG instead.
  const std::string command = "ulimit -f 400 && trap '' XFSZ && exec \"$0\" \"$@\"";
  const ChildResult result = RunChild("/bin/sh",
                                      {"-c", command, QORHOST_PATH, "--db", Database().string(),
                                       "import", temp_.NativePath("many.txt").string()},
                                      Env());
  EXPECT_EQ(result.exitCode, 1) << result.out;
  EXPECT_TRUE(Contains(result.err, "Database \"" + Database().string() + "\": disk I/O error"))
      << result.err;

  const ChildResult after = OnSamples({"sites", "--limit", "0"});
  EXPECT_TRUE(Contains(after.out, "(0 of 25 sites)")) << after.out << after.err;
  EXPECT_EQ(ReadAll(Database()), before);
}

// A database the user may only read is refused on the first write, and left as it was. Run as
// an unprivileged user, which root has to switch to first.
TEST_F(DatabaseTroubleTest, ADatabaseTheUserMayOnlyReadIsNamedAndLeftAsItIs) {
  if (!CanRunUnprivileged()) GTEST_SKIP() << "root without setpriv";
  std::filesystem::permissions(Database(), std::filesystem::perms::owner_read |
                                               std::filesystem::perms::group_read |
                                               std::filesystem::perms::others_read);
  const std::string before = ReadAll(Database());
  std::vector<std::string> args = {"--db", Database().string(), "import",
                                   Sample("sites.txt").string()};
  const ChildResult result = RunUnprivileged(QORHOST_PATH, args, Env(), temp_.Root());
  EXPECT_EQ(result.exitCode, 1) << result.out;
  EXPECT_TRUE(Contains(
      result.err, "Database \"" + Database().string() + "\": attempt to write a readonly database"))
      << result.err;
  EXPECT_EQ(ReadAll(Database()), before);
}

// A mistyped file to import does not leave a database behind under a mistyped --db either.
TEST_F(DatabaseTroubleTest, AFileThatCannotBeImportedLeavesNoNewDatabase) {
  const std::filesystem::path fresh = temp_.Root() / "fresh.db";
  for (const std::string& file :
       {(temp_.Root() / "missing.txt").string(), std::string("/dev/zero")}) {
    SCOPED_TRACE(file);
    const ChildResult result = Qorhost({"--db", fresh.string(), "import", file});
    EXPECT_EQ(result.exitCode, 1) << result.out;
    EXPECT_TRUE(Contains(result.err, "Cannot open file")) << result.err;
    EXPECT_FALSE(std::filesystem::exists(fresh));
  }
}

// A link planted where a database is to be created would have it created wherever the link
// points; a link to an existing database is used.
TEST_F(DatabaseTroubleTest, ALinkToNothingIsNotFollowedToCreateADatabase) {
  const std::filesystem::path planted = temp_.Root() / "planted.db";
  const std::filesystem::path target = temp_.Root() / "target";
  std::filesystem::create_symlink(target, planted);
  const ChildResult result =
      Qorhost({"--db", planted.string(), "import", Sample("sites.txt").string()});
  EXPECT_EQ(result.exitCode, 1) << result.out;
  EXPECT_TRUE(Contains(result.err, "Cannot open database \"" + planted.string() +
                                       "\": it is a link to a file that does not exist"))
      << result.err;
  EXPECT_FALSE(std::filesystem::exists(target));

  const std::filesystem::path linked = temp_.Root() / "linked.db";
  std::filesystem::create_symlink(Database(), linked);
  const ChildResult sites = Qorhost({"--db", linked.string(), "sites", "--limit", "0"});
  EXPECT_TRUE(Contains(sites.out, "(0 of 25 sites)")) << sites.out << sites.err;
}

// `--db "$DB"` with DB unset must not reach the user's own database.
TEST_F(DatabaseTroubleTest, AnEmptyDatabasePathIsRefused) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--db", "", "import", Sample("sites.txt").string()},
        std::vector<std::string>{"sites", "--db", ""}}) {
    const ChildResult result = Qorhost(args);
    EXPECT_EQ(result.exitCode, 2) << result.out;
    EXPECT_TRUE(Contains(result.err, "--db takes the path of a database")) << result.err;
  }
  EXPECT_FALSE(std::filesystem::exists(Config() / "QorHost" / "qorhost.db"));
}

}  // namespace
}  // namespace hosttest
