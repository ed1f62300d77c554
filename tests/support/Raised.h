// The message an action raised as an exception of type Error, or "(nothing raised)".
#pragma once

#include <exception>
#include <string>

namespace testsupport {

template <class Error = std::exception, class Action>
std::string Raised(Action action) {
  try {
    action();
  } catch (const Error& error) {
    return error.what();
  }
  return "(nothing raised)";
}

}  // namespace testsupport
