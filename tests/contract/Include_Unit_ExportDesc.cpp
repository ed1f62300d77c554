// Compiles Unit_ExportDesc.h on its own, twice: it must include what it uses and guard itself.
#include "Unit_ExportDesc.h"
#include "Unit_ExportDesc.h"
