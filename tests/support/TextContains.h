// Whether a command's output or a file's text holds a fragment, for checks that name the
// fragment and print the whole text when it is missing.
#pragma once

#include <string_view>

namespace testsupport {

inline bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

}  // namespace testsupport
