// A plug-in library that breaks the contract in known ways, for the conformance check:
// its id list writes past the count, id 2 creates nothing, unknown id 0 creates an object,
// IsKey ignores case, a fresh object has an error text, and every object leaks a block.
#include <string>

#include "Unit_Plugin.h"

namespace {

// Each object's block goes here, over the previous one, which is lost.
char* volatile g_lastBlock = nullptr;

class FaultyPlugin : public TPlugin {
 public:
  explicit FaultyPlugin(int32_t id) : id_(id) { g_lastBlock = new char[256]; }

  void SetOnProgress(TPluginProgressEvent) override {}
  void SetOnMessage(TPluginMessageEvent) override {}
  void GetKey(QorBStr* result) override { Answer(result, u"Faulty"); }
  void GetCaption(QorBStr* result) override { Answer(result, u"Faulty"); }
  void GetName(QorBStr* result) override { Answer(result, u"Faulty"); }
  void GetDescription(QorBStr* result) override { Answer(result, u"Faulty"); }
  int32_t GetId() override { return id_; }
  int32_t GetReservedValue() override { return 0; }
  void GetErrorText(QorBStr* result) override { Answer(result, u"not fresh"); }
  void ReservedNotify() override {}
  bool IsKey(const char16_t* key) override {
    if (key == nullptr) return false;
    const std::u16string text(key);
    return text == u"Faulty" || text == u"fAULTY";
  }

 private:
  static void Answer(QorBStr* result, std::u16string_view text) {
    QorBStrAssign(result, text.data(), static_cast<uint32_t>(text.size()));
  }

  int32_t id_;
};

}  // namespace

#define FAULTY_EXPORT extern "C" __attribute__((visibility("default")))

FAULTY_EXPORT int32_t QorPlugin_GetObjectCount(void) {
  return 2;
}

FAULTY_EXPORT void QorPlugin_GetIdList(int32_t* ids) {
  ids[0] = 1;
  ids[1] = 2;
  ids[2] = 3;
}

FAULTY_EXPORT TPlugin* QorPlugin_CreateObject(int32_t id, int32_t, int32_t) {
  return id == 2 ? nullptr : new FaultyPlugin(id);
}

FAULTY_EXPORT void QorPlugin_SetSkin(const char16_t*) {}
FAULTY_EXPORT void QorPlugin_SetLanguage(int32_t) {}
FAULTY_EXPORT void QorPlugin_Close(void) {}
