#include "PluginLibrary.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <typeinfo>

#include "FileUtils.h"
#include "OsCalls.h"
#include "String.h"

namespace qorhost {

namespace {

#ifdef _WIN32

constexpr char kLibraryFileName[] = "lHarbel.dll";

// Windows makes LoadLibrary fail when a library's start-up fails, with the system's reason.
void* OpenLibrary(const std::string& path, std::string& error, std::string&) {
  HMODULE module = ::LoadLibraryW(reinterpret_cast<LPCWSTR>(rtl::Utf8ToString(path).c_str()));
  if (module == nullptr) {
    error =
        path + ": " + rtl::StringToUtf8(rtl::Os().errorMessage(static_cast<int>(::GetLastError())));
  }
  return module;
}

void CloseLibrary(void* handle) {
  ::FreeLibrary(static_cast<HMODULE>(handle));
}

void* FindEntryPoint(void* handle, const std::string& name) {
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(handle), name.c_str()));
}

#else

constexpr char kLibraryFileName[] = "liblHarbel.so";

// Runs action with the process's standard error going to a temporary file and answers what
// was written there: a library reports a failed start-up on standard error.
std::string CaptureStandardError(const std::function<void()>& action) {
  std::fflush(stderr);
  std::FILE* capture = std::tmpfile();
  const int saved = capture ? ::dup(STDERR_FILENO) : -1;
  if (saved < 0 || ::dup2(::fileno(capture), STDERR_FILENO) < 0) {
    if (capture) std::fclose(capture);
    if (saved >= 0) ::close(saved);
    action();
    return std::string();
  }
  auto restore = [&] {
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
  };
  try {
    action();
  } catch (...) {
    restore();
    std::fclose(capture);
    throw;
  }
  restore();
  std::string text;
  std::rewind(capture);
  char buffer[4096];
  for (size_t count; (count = std::fread(buffer, 1, sizeof buffer, capture)) > 0;)
    text.append(buffer, count);
  std::fclose(capture);
  return text;
}

// POSIX offers no way for a library's start-up to fail dlopen: a library reports a failed
// start-up on standard error and offers no plug-ins, so what it writes while loading is kept.
void* OpenLibrary(const std::string& path, std::string& error, std::string& messages) {
  // A bare file name would send dlopen searching the system's library folders.
  const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  void* handle = nullptr;
  messages = CaptureStandardError([&] { handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL); });
  if (handle == nullptr) error = ::dlerror();  // its text begins with the file name
  return handle;
}

void CloseLibrary(void* handle) {
  ::dlclose(handle);
}

void* FindEntryPoint(void* handle, const std::string& name) {
  return ::dlsym(handle, name.c_str());
}

#endif

std::string OneLine(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  return text;
}

}  // namespace

const std::vector<std::string>& EntryPointNames() {
  static const std::vector<std::string> names = {"QorPlugin_Close",     "QorPlugin_SetLanguage",
                                                 "QorPlugin_SetSkin",   "QorPlugin_CreateObject",
                                                 "QorPlugin_GetIdList", "QorPlugin_GetObjectCount"};
  return names;
}

PluginLibrary::PluginLibrary(std::string path, void* handle, std::string startupMessages)
    : path_(std::move(path)), handle_(handle), startupMessages_(std::move(startupMessages)) {
  getObjectCount =
      reinterpret_cast<QorPlugin_GetObjectCountFn>(EntryPoint("QorPlugin_GetObjectCount"));
  getIdList = reinterpret_cast<QorPlugin_GetIdListFn>(EntryPoint("QorPlugin_GetIdList"));
  createObject = reinterpret_cast<QorPlugin_CreateObjectFn>(EntryPoint("QorPlugin_CreateObject"));
  setSkin = reinterpret_cast<QorPlugin_SetSkinFn>(EntryPoint("QorPlugin_SetSkin"));
  setLanguage = reinterpret_cast<QorPlugin_SetLanguageFn>(EntryPoint("QorPlugin_SetLanguage"));
  close = reinterpret_cast<QorPlugin_CloseFn>(EntryPoint("QorPlugin_Close"));
}

std::unique_ptr<PluginLibrary> PluginLibrary::Open(const std::string& path) {
  // Loading a FIFO would wait for a writer without end.
  if (rtl::Os().pathKind(rtl::Utf8ToString(path)) == rtl::PathKind::Other)
    throw LoadError("cannot load " + path + ": it is not a regular file");
  std::string error, messages;
  void* handle = OpenLibrary(path, error, messages);
  if (handle == nullptr) throw LoadError("cannot load " + error);
  return std::unique_ptr<PluginLibrary>(new PluginLibrary(path, handle, messages));
}

std::unique_ptr<PluginLibrary> PluginLibrary::Load(const std::string& path) {
  std::unique_ptr<PluginLibrary> library = Open(path);
  for (const std::string& name : EntryPointNames()) {
    if (library->EntryPoint(name) == nullptr)
      throw LoadError("cannot load " + path + ": it does not export " + name);
  }
  if (library->getObjectCount() <= 0) {
    const std::string reason = OneLine(library->StartupMessages());
    throw LoadError("cannot load " + path + ": its start-up failed" +
                    (reason.empty() ? std::string(" (it offers no plug-ins)") : ": " + reason));
  }
  // Whatever a successful start-up wrote still belongs on standard error.
  std::fputs(library->StartupMessages().c_str(), stderr);
  return library;
}

PluginLibrary::~PluginLibrary() {
  CloseLibrary(handle_);
}

void* PluginLibrary::EntryPoint(const std::string& name) const {
  return FindEntryPoint(handle_, name);
}

LibraryError PluginLibrary::CopyOf(const std::exception& error) {
  const char* mangled = typeid(error).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  const std::string kind = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  return LibraryError(kind, error.what());
}

std::vector<int32_t> PluginLibrary::Ids() const {
  std::vector<int32_t> ids(static_cast<size_t>(std::max(getObjectCount(), 0)));
  if (!ids.empty()) getIdList(ids.data());
  return ids;
}

std::string DefaultLibraryPath() {
  const std::string executable = rtl::StringToUtf8(rtl::Os().executablePath());
  const size_t delimiter = executable.find_last_of("/\\");
  if (delimiter == std::string::npos) return kLibraryFileName;
  const std::string folder = executable.substr(0, delimiter + 1);
  const std::string beside = folder + kLibraryFileName;
  // An installed qorhost lives in bin/ and a Linux install keeps the library in lib/.
  const std::string installed = folder + "../lib/" + kLibraryFileName;
  if (!rtl::FileExists(rtl::Utf8ToString(beside)) && rtl::FileExists(rtl::Utf8ToString(installed)))
    return installed;
  return beside;
}

std::string LibraryPath(const Options& options) {
  return options.Has(LibraryOption().name) ? options.Value(LibraryOption().name)
                                           : DefaultLibraryPath();
}

}  // namespace qorhost
