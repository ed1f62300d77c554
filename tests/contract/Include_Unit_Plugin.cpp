// Compiles Unit_Plugin.h on its own, twice: it must include what it uses and guard itself.
#include "Unit_Plugin.h"
#include "Unit_Plugin.h"
