#include "Environment.h"

#include <cstdlib>

namespace qorhost {

void SetEnvironmentVariable(const char* name, const std::string& value) {
#ifdef _WIN32
  // Sets the C library's copy and the process's environment block alike.
  ::_putenv_s(name, value.c_str());
#else
  ::setenv(name, value.c_str(), 1);
#endif
}

}  // namespace qorhost
