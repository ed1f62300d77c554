// The readings a store lists, a line each ("SITE VALUE DATE", "-" for a null), for comparing a
// store's contents with a table of expected lines.
#pragma once

#include <string>
#include <vector>

#include "store/ReadingStore.h"

namespace qorhost {

inline std::vector<std::string> Listed(ReadingStore& store) {
  std::vector<std::string> rows;
  for (const StoredReading& reading : store.List(std::nullopt)) {
    rows.push_back(reading.site + " " + (reading.value ? std::to_string(*reading.value) : "-") +
                   " " + reading.date.value_or("-"));
  }
  return rows;
}

}  // namespace qorhost
