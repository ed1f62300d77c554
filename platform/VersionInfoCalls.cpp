/*
 * Routes the file version-resource functions through the active table of version-info calls, so
 * the calls can be swapped. VersionInfoOs answers the active table, NativeVersionInfoOs the
 * backend's own table, and SetVersionInfoOs installs a replacement through ReplaceCalls. Each
 * wrapper passes the table's context as the first argument.
 */
#include "OsBackend.h"
#include "VersionInfo.h"

namespace rtl {

const VersionInfoCalls& VersionInfoOs() {
  return ActiveCalls(BackendVersionInfoCalls());
}

const VersionInfoCalls& NativeVersionInfoOs() {
  return BackendVersionInfoCalls();
}

VersionInfoCalls SetVersionInfoOs(const VersionInfoCalls& calls) {
  return ReplaceCalls(BackendVersionInfoCalls(), calls);
}

uint32_t FileVersionInfoSize(const String& fileName) {
  const VersionInfoCalls& os = VersionInfoOs();
  return os.fileInfoSize(os.context, fileName);
}

bool ReadFileVersionInfo(const String& fileName, uint32_t size, void* data) {
  const VersionInfoCalls& os = VersionInfoOs();
  return os.readFileInfo(os.context, fileName, size, data);
}

bool QueryVersionValue(const void* block, StringView subBlock, const void** value,
                       uint32_t* length) {
  const VersionInfoCalls& os = VersionInfoOs();
  return os.queryValue(os.context, block, subBlock, value, length);
}

}  // namespace rtl
