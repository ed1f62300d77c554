// minimal-host LIBRARY BILLING_FILE: loads a plug-in library, lists the plug-ins it offers and
// imports a billing file through its import plug-in, printing every record. It uses the installed
// contract headers, the C++ standard library and the system's loader only.
#include <QorPlugin/Unit_PluginImport.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// The system's loader. LoadLibrary fails when the library's start-up fails; dlopen cannot.
#ifdef _WIN32
#include <windows.h>
struct Loader {
  static void* Open(const char* path) { return ::LoadLibraryA(path); }
  static std::string Failure() { return "error " + std::to_string(::GetLastError()); }
  static void* Find(void* library, const char* name) {
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), name));
  }
  static void Close(void* library) { ::FreeLibrary(static_cast<HMODULE>(library)); }
};
#else
#include <dlfcn.h>
struct Loader {
  static void* Open(const char* path) { return ::dlopen(path, RTLD_NOW | RTLD_LOCAL); }
  static std::string Failure() { return ::dlerror(); }
  static void* Find(void* library, const char* name) { return ::dlsym(library, name); }
  static void Close(void* library) { ::dlclose(library); }
};
#endif

namespace {

template <typename Function>
Function Entry(void* library, const char* name) {
  if (void* address = Loader::Find(library, name)) return reinterpret_cast<Function>(address);
  throw std::runtime_error(std::string("the library lacks ") + name);
}

// UTF-8 of a text of the Basic Multilingual Plane, which billing files never leave.
std::string Utf8(const char16_t* text) {
  std::string out;
  for (size_t i = 0; text && text[i]; ++i) {
    const char32_t c = text[i];
    const int tail = c < 0x80 ? 0 : c < 0x800 ? 1 : 2;
    out += static_cast<char>(tail == 0 ? c : (0xFF00 >> (tail + 1)) | (c >> (6 * tail)));
    for (int shift = 6 * (tail - 1); shift >= 0; shift -= 6)
      out += static_cast<char>(0x80 | ((c >> shift) & 0x3F));
  }
  return out;
}

// An answered text: the plug-in stores a new string into our variable, and we free it.
template <typename Ask>
std::string Answer(Ask ask) {
  QorBStr text = nullptr;
  ask(&text);
  std::string utf8 = Utf8(text);
  QorBStrFree(text);
  return utf8;
}

// Stores a copy of an ASCII text into a variant (a real host has its texts in UTF-16 already).
void SetText(QorVariant& variant, const std::string& text) {
  const std::u16string wide(text.begin(), text.end());
  QorVariantClear(&variant);
  variant.vt = qvtString;
  variant.strVal = QorBStrAlloc(wide.data(), static_cast<uint32_t>(wide.size()));
}

std::string Show(const QorVariant& value) {
  if (value.vt == qvtString) return '"' + Utf8(value.strVal) + '"';
  if (value.vt == qvtBoolean) return value.boolVal ? "true" : "false";
  if (value.vt != qvtDouble && value.vt != qvtDate) return value.vt == qvtNull ? "null" : "";
  char number[32];
  std::snprintf(number, sizeof number, "%g", value.dblVal);
  return number;
}

// The host's list of named options of its import; the import plug-in sets them.
class Options final : public TD4ParamList {
 public:
  void Unused1() override {}
  void SetValue(const char16_t* name, const QorVariant* value) override {
    std::printf("option %s = %s\n", Utf8(name).c_str(), Show(*value).c_str());
  }
  void Unused3() override {}
  void Unused4() override {}
  void GetValue(const char16_t*, QorVariant* result) override {
    QorVariantClear(result);
    result->vt = qvtNull;  // this host keeps nothing
  }
};

// The host's parameter block; the texts that the plug-in stores into it are freed at the end.
struct ImportParams : TImportParams {
  explicit ImportParams(int32_t fieldCount) : TImportParams{}, fieldMap(fieldCount) {
    FieldMap = fieldMap.data();
    ParamList = &options;
  }
  ~ImportParams() {
    for (QorVariant* v : {&Folder, &FileName, &Third}) QorVariantClear(v);
    for (TFieldMapEntry& entry : fieldMap) QorBStrFree(entry.FieldName);
  }
  std::vector<TFieldMapEntry> fieldMap;
  Options options;
};

void Import(TPluginImport& importer, const std::string& path) {
  // The message callback: the text is the plug-in's and lasts for the call only.
  importer.SetOnMessage(
      {[](void*, const char16_t* text) { std::fprintf(stderr, "%s\n", Utf8(text).c_str()); },
       nullptr});
  ImportParams params(importer.GetFieldCount());
  importer.GetDefaultParams(&params);

  const size_t slash = path.find_last_of("/\\");
  SetText(params.Folder, slash == std::string::npos ? "." : path.substr(0, slash));
  SetText(params.FileName, path.substr(slash + 1));
  if (!importer.OpenSource(&params))
    throw std::runtime_error(Answer([&](QorBStr* r) { importer.GetErrorText(r); }));
  std::printf("records: %d\n", importer.GetRecordCount());

  std::vector<QorVariant> values(importer.GetValueCount());  // all Empty
  for (int line = 1;; ++line) {
    const bool delivered = importer.ReadRecord(values.data());
    const std::string error = Answer([&](QorBStr* r) { importer.GetErrorText(r); });
    if (!delivered && error.empty()) break;  // the end of the data
    std::printf("%d:%s%s", line, delivered ? "" : " failed: ", error.c_str());
    for (const TFieldMapEntry& entry : params.fieldMap)  // value ValueIndex goes to FieldName
      if (delivered)
        std::printf(" %s=%s", Utf8(entry.FieldName).c_str(),
                    Show(values.at(entry.ValueIndex)).c_str());
    std::printf("\n");
  }
  for (QorVariant& value : values) QorVariantClear(&value);
}

void Run(void* library, const std::string& billingFile) {
  auto getObjectCount = Entry<QorPlugin_GetObjectCountFn>(library, "QorPlugin_GetObjectCount");
  auto getIdList = Entry<QorPlugin_GetIdListFn>(library, "QorPlugin_GetIdList");
  auto createObject = Entry<QorPlugin_CreateObjectFn>(library, "QorPlugin_CreateObject");
  auto close = Entry<QorPlugin_CloseFn>(library, "QorPlugin_Close");

  // Under Linux a library whose start-up failed stays loaded but offers nothing.
  const int32_t count = getObjectCount();
  if (count <= 0) throw std::runtime_error("the library's start-up failed");
  std::vector<int32_t> ids(count);
  getIdList(ids.data());

  std::unique_ptr<TPluginImport> importer;
  for (int32_t id : ids) {
    std::unique_ptr<TPlugin> plugin(createObject(id, 0, 0));  // ours; deleted through ~TPlugin
    if (!plugin) continue;
    std::printf("plug-in %d %s: %s\n", id, Answer([&](QorBStr* r) { plugin->GetKey(r); }).c_str(),
                Answer([&](QorBStr* r) { plugin->GetCaption(r); }).c_str());
    if (plugin->IsKey(u"QorPlugin_Import"))
      importer.reset(static_cast<TPluginImport*>(plugin.release()));
  }
  if (!importer) throw std::runtime_error("the library offers no import plug-in");
  Import(*importer, billingFile);
  importer.reset();  // every plug-in object goes before the library does
  close();           // closes the library's windows, if any
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: minimal-host LIBRARY BILLING_FILE\n");
    return 2;
  }
  void* library = Loader::Open(argv[1]);
  if (!library) {
    std::fprintf(stderr, "minimal-host: cannot load %s: %s\n", argv[1], Loader::Failure().c_str());
    return 1;
  }
  // A failure raised in the library is an object of the library: its message is taken before
  // the library is unloaded.
  std::string failure;
  try {
    Run(library, argv[2]);
  } catch (const std::exception& error) {
    failure = error.what();
  }
  Loader::Close(library);
  if (failure.empty()) return 0;
  std::fprintf(stderr, "minimal-host: %s\n", failure.c_str());
  return 1;
}
