// Compiles Unit_DataSet.h on its own: it must include what it uses.
#include "Unit_DataSet.h"

// A second inclusion must be a no-op: the header guards itself.
#include "Unit_DataSet.h"
