// Compiles Unit_ImportParams.h on its own, twice: it must include what it uses and guard itself.
#include "Unit_ImportParams.h"
#include "Unit_ImportParams.h"
