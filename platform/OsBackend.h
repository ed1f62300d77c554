// The tables that the backend of this OS (posix/ or win32/) provides.
#pragma once

#include "OsCalls.h"
#include "RegistryBackend.h"
#include "ShellFolders.h"
#include "VersionInfo.h"

namespace rtl {

const OsCalls& BackendOsCalls();
const registry::RegistryCalls& BackendRegistryCalls();
const ShellFolderCalls& BackendShellFolderCalls();
const VersionInfoCalls& BackendVersionInfoCalls();

}  // namespace rtl
