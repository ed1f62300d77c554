// The versioned schema of qorhost's database: migration N brings a database of version N-1 to
// version N. Never edit a published migration; append a new one.
#pragma once

#include <string>
#include <vector>

namespace qorhost {

struct Migration {
  std::string description;
  std::string sql;
  // What the migration did to the stored rows, with {} for how many it changed; said on
  // standard error when it changed any.
  std::string report = {};
};

const std::vector<Migration>& SchemaMigrations();

}  // namespace qorhost
