// Forms a test leaves open are freed before the next test, so none of them sees another's.
#pragma once

#include "Application.h"

namespace testsupport {

// Frees every open form and handles the messages their release posted.
inline void FreeOpenForms() {
  while (!rtl::Application().Forms().empty()) rtl::Application().Forms().back()->Free();
  rtl::Application().ProcessMessages();
}

}  // namespace testsupport
