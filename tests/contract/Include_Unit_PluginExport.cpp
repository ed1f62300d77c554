// Compiles Unit_PluginExport.h on its own: it must include what it uses.
#include "Unit_PluginExport.h"

// A second inclusion must be a no-op: the header guards itself.
#include "Unit_PluginExport.h"
