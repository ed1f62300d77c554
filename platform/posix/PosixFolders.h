// The XDG base folders of the current user.
#pragma once

#include "String.h"

namespace rtl::posix {

// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config; empty when neither is
// known. Never ends with a delimiter.
String UserConfigFolder();

// XDG_DOCUMENTS_DIR of user-dirs.dirs in the config folder, with $HOME expanded, else
// $HOME/Documents; empty when the home folder is unknown.
String UserDocumentsFolder();

}  // namespace rtl::posix
