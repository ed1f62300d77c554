// Compiles Unit_PluginVersion.h on its own: it must include what it uses.
#include "Unit_PluginVersion.h"

// A second inclusion must be a no-op: the header guards itself.
#include "Unit_PluginVersion.h"
