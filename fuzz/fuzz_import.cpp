// Imports arbitrary file contents through the library's entry points as a host does: the import
// plug-in from QorPlugin_CreateObject, OpenSource over a file holding the bytes, then ReadRecord
// until it answers false. The library is started as the OS loader starts it, with the user's
// folders in a scratch folder. Besides the sanitizers' findings, a broken rule of the import
// aborts the run: every file opens, every line is consumed by one call and announced by one
// message, a record holds the values' types, a failed line says which line failed, and the end
// of the data answers false with no error text.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "ModuleEntry.h"
#include "String.h"
#include "Unit_Plugin.h"
#include "Unit_PluginImport.h"

extern "C" TPlugin* QorPlugin_CreateObject(int32_t id, int32_t, int32_t);

namespace {

constexpr int kValues = 11;

std::string g_scratch;  // HOME of the run, removed at exit
std::string g_file;     // the file each input is written to

void Require(bool condition) {
  if (!condition) std::abort();
}

void SetText(QorVariant& target, const std::string& utf8) {
  const rtl::String text = rtl::Utf8ToString(utf8);
  QorVariantClear(&target);
  target.vt = qvtString;
  target.strVal = QorBStrAlloc(text.data(), static_cast<uint32_t>(text.size()));
}

rtl::String TextOf(const QorVariant& value) {
  Require(value.vt == qvtString);
  return rtl::String(value.strVal ? value.strVal : u"", QorBStrLength(value.strVal));
}

rtl::String ErrorText(TPlugin& plugin) {
  QorBStr text = nullptr;
  plugin.GetErrorText(&text);
  rtl::String result(text ? text : u"", QorBStrLength(text));
  QorBStrFree(text);
  return result;
}

void CheckRecord(const QorVariant* values) {
  const rtl::String site = TextOf(values[0]);
  Require(TextOf(values[1]) == TextOf(values[10]));
  Require(TextOf(values[9]) == u"m3");
  for (int streetNumber : {3, 4}) {
    const QorVariant& value = values[streetNumber];
    Require(value.vt == qvtNull ||
            (value.vt == qvtString && value.strVal && value.strVal[0] != u'0'));
  }
  Require(values[7].vt == qvtDouble && values[8].vt == qvtDouble);
  Require(site.size() <= 14);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char scratch[] = "/tmp/fuzz-import-XXXXXX";
  Require(mkdtemp(scratch) != nullptr);
  g_scratch = scratch;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(g_scratch, ignored);
  });
  setenv("HOME", g_scratch.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (g_scratch + "/config").c_str(), 1);
  g_file = g_scratch + "/billing.txt";
  rtl::ModuleStart();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(g_file.c_str(), "wb");
  Require(file && std::fwrite(data, 1, size, file) == size && std::fclose(file) == 0);

  TPlugin* object = QorPlugin_CreateObject(107, 0, 0);
  auto* plugin = dynamic_cast<TPluginImport*>(object);
  Require(plugin != nullptr);
  int64_t messages = 0;
  plugin->SetOnMessage({[](void* n, const char16_t*) { ++*static_cast<int64_t*>(n); }, &messages});

  TImportParams params{};
  const std::filesystem::path path(g_file);
  SetText(params.Folder, path.parent_path().string());
  SetText(params.FileName, path.filename().string());
  Require(plugin->OpenSource(&params));
  Require(ErrorText(*plugin).empty());
  const int32_t lines = plugin->GetRecordCount();

  QorVariant values[kValues];
  for (QorVariant& value : values) QorVariantInit(&value);
  for (int32_t line = 0; line < lines; ++line) {
    if (plugin->ReadRecord(values)) {
      Require(ErrorText(*plugin).empty());
      CheckRecord(values);
    } else {
      const rtl::String prefix = u"Source line read failed - Line: " +
                                 rtl::AsciiToString(std::to_string(line)) + u"  Error: ";
      Require(ErrorText(*plugin).starts_with(prefix));
    }
    Require(messages == line + 1);
  }
  for (int call = 0; call < 2; ++call) {
    Require(!plugin->ReadRecord(values));
    Require(ErrorText(*plugin).empty());
  }
  Require(messages == lines);

  for (QorVariant& value : values) QorVariantClear(&value);
  QorVariantClear(&params.Folder);
  QorVariantClear(&params.FileName);
  delete object;
  return 0;
}
