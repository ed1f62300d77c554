// Compiles Unit_TD4ParamList.h on its own, twice: it must include what it uses and guard itself.
#include "Unit_TD4ParamList.h"
#include "Unit_TD4ParamList.h"
