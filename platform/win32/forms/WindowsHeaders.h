// <windows.h> for the forms backend. The forms layer names a constant WS_EX_APPWINDOW, which
// <windows.h> defines as a macro: the forms' headers therefore come first.
#pragma once

#include "forms/Form.h"
#include "win32/Win32.h"

#include <commctrl.h>
