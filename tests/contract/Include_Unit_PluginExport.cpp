// Compiles Unit_PluginExport.h on its own, twice: it must include what it uses and guard itself.
#include "Unit_PluginExport.h"
#include "Unit_PluginExport.h"
