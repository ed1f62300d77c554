// What the library's exports do to its open windows: follow the host's skin, and close the
// export-set editors.
#pragma once

#include "String.h"

namespace harbel {

// Gives every ribbon that is a direct child control of a library form the colour scheme, and
// every skin controller that a library form owns the skin, of that name.
void ApplySkinToLibraryForms(const rtl::String& skinName);

// Asks every open export-set editor to close, from the last form of the form list to the first,
// and handles one queued message after each request so that its release normally happens at
// once. Other forms stay open.
void CloseExportEditorWindows();

}  // namespace harbel
