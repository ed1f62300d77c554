// Setting this process's environment variables, which the loaded library reads (the scripted
// message-box answer, the forms script).
#pragma once

#include <string>

namespace qorhost {

void SetEnvironmentVariable(const char* name, const std::string& value);

}  // namespace qorhost
