#include "Resources.h"
#include "win32/Win32.h"

// The image base of the module this code is linked into (the DLL, or the executable).
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace rtl {

bool LoadResourceString(int id, String& text) {
  // With a buffer size of 0, LoadStringW answers a pointer into the resource itself.
  const wchar_t* resource = nullptr;
  const int length = ::LoadStringW(reinterpret_cast<HINSTANCE>(&__ImageBase), static_cast<UINT>(id),
                                   reinterpret_cast<wchar_t*>(&resource), 0);
  if (length <= 0 || resource == nullptr) return false;
  text = win32::FromWide(resource, static_cast<size_t>(length));
  return true;
}

}  // namespace rtl
