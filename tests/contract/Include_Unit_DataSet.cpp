// Compiles Unit_DataSet.h on its own, twice: it must include what it uses and guard itself.
#include "Unit_DataSet.h"
#include "Unit_DataSet.h"
