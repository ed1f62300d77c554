// Compiles Unit_PluginImport.h on its own, twice: it must include what it uses and guard itself.
#include "Unit_PluginImport.h"
#include "Unit_PluginImport.h"
