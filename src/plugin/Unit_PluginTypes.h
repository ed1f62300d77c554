// Plug-in contract: the plain types shared by every contract header.
//
// Text rules (stated once for the whole contract)
// ------------------------------------------------
// * Text passed INTO an operation or a callback is `const char16_t*`: UTF-16, zero-terminated,
//   valid for the duration of the call only. A null pointer is the empty text.
// * Text ANSWERED by an operation is assigned to a caller-owned `QorBStr` variable passed by
//   pointer: the callee frees the variable's previous content with QorBStrFree and stores a
//   newly allocated string (QorBStrAlloc), which the caller frees. The empty text is stored as
//   the null pointer. Under Windows a QorBStr is an OLE BSTR (SysAllocStringLen/SysFreeString);
//   elsewhere it has the same layout (32-bit byte length before the first code unit) and lives
//   on the C heap, so host and library free each other's strings safely.
// * Positions and widths always count UTF-16 code units.
//
// Names
// -----
// The contract's classes, records and callback types live in namespace QorPlugin, and are also
// declared in the global namespace unless QOR_PLUGIN_NO_GLOBAL_NAMES is defined before the first
// contract header (for hosts with classes of their own by those names). The other names carry
// the prefix Qor or qvt. Namespaces are no part of the binary contract: objects are reached by
// slot position and the entry points by their C names.
//
// Failures
// --------
// A failure that an operation passes on to its caller is a C++ exception derived from
// std::exception; what() gives the message as UTF-8. Hosts catch std::exception around every
// contract call that the contract says may fail.
#ifndef QOR_PLUGIN_TYPES_H
#define QOR_PLUGIN_TYPES_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Unit_PluginVersion.h"

#ifdef _WIN32
// The two BSTR calls of oleaut32.dll, declared here so that no host has to include <windows.h>
// before this header.
extern "C" __declspec(dllimport) wchar_t* __stdcall SysAllocStringLen(const wchar_t* chars,
                                                                      unsigned int length);
extern "C" __declspec(dllimport) void __stdcall SysFreeString(wchar_t* text);
#endif

// ---------------------------------------------------------------------------------------------
// QorBStr: an owned, length-prefixed UTF-16 string.
typedef char16_t* QorBStr;

inline QorBStr QorBStrAlloc(const char16_t* chars, uint32_t length) {
  if (length == 0) return nullptr;
#ifdef _WIN32
  return reinterpret_cast<QorBStr>(SysAllocStringLen(reinterpret_cast<const wchar_t*>(chars),
                                                     static_cast<unsigned int>(length)));
#else
  auto* block = static_cast<unsigned char*>(std::malloc(sizeof(uint32_t) + (length + 1) * 2u));
  if (!block) return nullptr;
  const uint32_t bytes = length * 2u;
  std::memcpy(block, &bytes, sizeof bytes);
  auto* text = reinterpret_cast<char16_t*>(block + sizeof(uint32_t));
  if (chars)
    std::memcpy(text, chars, bytes);
  else
    std::memset(text, 0, bytes);
  text[length] = 0;
  return text;
#endif
}

inline uint32_t QorBStrLength(const char16_t* s) {
  if (!s) return 0;
  uint32_t bytes;
  std::memcpy(&bytes, reinterpret_cast<const unsigned char*>(s) - sizeof(uint32_t), sizeof bytes);
  return bytes / 2u;
}

inline void QorBStrFree(QorBStr s) {
  if (!s) return;
#ifdef _WIN32
  SysFreeString(reinterpret_cast<wchar_t*>(s));
#else
  std::free(reinterpret_cast<unsigned char*>(s) - sizeof(uint32_t));
#endif
}

// Replaces *target with a new copy of chars[0..length): the assignment rule for answered text.
inline void QorBStrAssign(QorBStr* target, const char16_t* chars, uint32_t length) {
  QorBStr fresh = QorBStrAlloc(chars, length);
  QorBStrFree(*target);
  *target = fresh;
}

// ---------------------------------------------------------------------------------------------
// QorVariant: a tagged value laid out as an OLE VARIANT (24 bytes on 64-bit targets).
// A variant owns its string; QorVariantClear releases it. Dates are day numbers counted from
// 30 December 1899, the fraction being the time of day.
enum QorVarType : uint16_t {
  qvtEmpty = 0,
  qvtNull = 1,
  qvtInteger = 3,  // int32
  qvtDouble = 5,
  qvtDate = 7,
  qvtString = 8,  // QorBStr
  qvtBoolean = 11,
  qvtByte = 17,
};

struct QorVariant {
  uint16_t vt;
  uint16_t reserved1, reserved2, reserved3;
  union {
    int32_t intVal;
    uint8_t byteVal;
    double dblVal;    // qvtDouble and qvtDate
    int16_t boolVal;  // 0 false, -1 true
    QorBStr strVal;
    void* padding[2];
  };
};
static_assert(sizeof(QorVariant) == 8 + 2 * sizeof(void*), "QorVariant has the OLE VARIANT size");
static_assert(offsetof(QorVariant, dblVal) == 8, "QorVariant payload starts at offset 8");

inline void QorVariantInit(QorVariant* v) {
  std::memset(v, 0, sizeof *v);
}

inline void QorVariantClear(QorVariant* v) {
  if (v->vt == qvtString) QorBStrFree(v->strVal);
  QorVariantInit(v);
}

// ---------------------------------------------------------------------------------------------
// Callbacks: a code pointer and the data pointer passed back as its first argument (the host's
// receiving object). A plug-in calls a callback only when `code` is set, synchronously, on the
// calling thread; a failure it raises travels up through the operation that fired it.
namespace QorPlugin {

class TPlugin;

typedef void (*TPluginProgressProc)(void* data, int32_t position, int32_t total);
typedef void (*TPluginMessageProc)(void* data, const char16_t* text);
typedef void (*TPluginNotifyProc)(void* data, TPlugin* sender);

struct TPluginProgressEvent {
  TPluginProgressProc code;
  void* data;
};
struct TPluginMessageEvent {
  TPluginMessageProc code;
  void* data;
};
struct TPluginNotifyEvent {
  TPluginNotifyProc code;
  void* data;
};

}  // namespace QorPlugin

#ifndef QOR_PLUGIN_NO_GLOBAL_NAMES
using QorPlugin::TPlugin;
using QorPlugin::TPluginMessageEvent;
using QorPlugin::TPluginMessageProc;
using QorPlugin::TPluginNotifyEvent;
using QorPlugin::TPluginNotifyProc;
using QorPlugin::TPluginProgressEvent;
using QorPlugin::TPluginProgressProc;
#endif

#endif
