#include "Database.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <set>
#include <utility>

#include "Exception.h"
#include "String.h"
#include "TableText.h"
#include "TextFile.h"

namespace qorhost {

namespace {

constexpr char kInMemory[] = ":memory:";

std::string SystemText(int error) {
  return rtl::StringToUtf8(rtl::Os().errorMessage(error));
}

[[noreturn]] void Fail(const std::string& what, int error) {
  throw DatabaseError(what + ": " + SystemText(error));
}

// Writes the whole text into a new file at path, flushed to the disk; the file is removed again
// when that fails. Whatever was at the name goes first (a file left by a killed run, or a link
// planted there, which is removed and not followed); anything that comes back in between makes
// the creation fail.
void WriteNewFile(const rtl::String& path, const std::string& text, const std::string& name) {
  const rtl::OsCalls& os = rtl::Os();
  int error = 0;
  os.remove(path, &error);
  const rtl::OsHandle file = os.createNew(path, &error);
  if (file == rtl::kInvalidOsHandle) Fail("Cannot create " + name, error);
  const bool written = os.write(file, text.data(), text.size(), &error) && os.flush(file, &error);
  os.close(file);
  if (!written) {
    int ignored = 0;
    os.remove(path, &ignored);
    Fail("Cannot write " + name, error);
  }
}

// Files written before a site had one reading per date may hold a reading twice: the most
// recently imported one (the highest id) stays. Answers how many were merged away.
size_t MergeReadingsStoredTwice(Tables& tables) {
  std::vector<ReadingRow> kept;
  std::set<std::pair<int64_t, std::optional<std::string>>> seen;
  for (auto row = tables.readings.rbegin(); row != tables.readings.rend(); ++row) {
    if (seen.emplace(row->siteId, row->date).second) kept.push_back(*row);
  }
  const size_t merged = tables.readings.size() - kept.size();
  std::reverse(kept.begin(), kept.end());
  tables.readings = std::move(kept);
  return merged;
}

}  // namespace

const std::vector<std::string>& SiteFields() {
  static const std::vector<std::string> fields = {
      "SITE",    "SBH_SERIALNO", "STREET",   "STREETNO1", "STREETNO2",   "CSTNAME",
      "SITELCT", "ADC_VALF",     "SBH_VALF", "SBH_UNT",   "AMR_SERIALNO"};
  return fields;
}

Database::Database(const std::string& path) : path_(path) {
  if (path_ == kInMemory) return;
  const rtl::OsCalls& os = rtl::Os();
  const rtl::String file = rtl::Utf8ToString(path_);
  int error = 0;
  lock_ = os.openReadWrite(file + u".lock", &error);
  if (lock_ == rtl::kInvalidOsHandle) Fail("Cannot open " + path_ + ".lock", error);
  if (!os.lock(lock_, &error)) {
    os.close(lock_);
    Fail("Cannot lock " + path_, error);
  }
  try {
    if (os.pathKind(file) != rtl::PathKind::None) {
      Tables tables = ReadTables(rtl::ReadFileBytes(file), path_);
      if (const size_t merged = MergeReadingsStoredTwice(tables)) {
        Commit(std::move(tables));
        std::fprintf(stderr,
                     "qorhost: database %s upgraded: %zu readings stored twice for the same site "
                     "and date were merged, keeping the most recently imported value\n",
                     path_.c_str(), merged);
      } else {
        tables_ = std::move(tables);
      }
    }
  } catch (const rtl::Exception& e) {
    os.close(lock_);
    throw DatabaseError(rtl::StringToUtf8(e.Message()));
  } catch (...) {
    os.close(lock_);
    throw;
  }
}

Database::~Database() {
  if (lock_ != rtl::kInvalidOsHandle) rtl::Os().close(lock_);
}

void Database::Commit(Tables tables) {
  if (path_ != kInMemory) {
    const rtl::String file = rtl::Utf8ToString(path_);
    const rtl::String temporary = file + u".new";
    WriteNewFile(temporary, WriteTables(tables), path_ + ".new");
    int error = 0;
    if (!rtl::Os().rename(temporary, file, &error)) {
      int ignored = 0;
      rtl::Os().remove(temporary, &ignored);
      Fail("Cannot replace " + path_, error);
    }
  }
  tables_ = std::move(tables);
}

}  // namespace qorhost
