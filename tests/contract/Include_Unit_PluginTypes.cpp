// Compiles Unit_PluginTypes.h on its own, twice: it must include what it uses and guard itself.
#include "Unit_PluginTypes.h"
#include "Unit_PluginTypes.h"
