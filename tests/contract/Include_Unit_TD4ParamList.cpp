// Compiles Unit_TD4ParamList.h on its own: it must include what it uses.
#include "Unit_TD4ParamList.h"

// A second inclusion must be a no-op: the header guards itself.
#include "Unit_TD4ParamList.h"
