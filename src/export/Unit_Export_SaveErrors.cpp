/*
 * Raises a failed save's EInOutError: table text, quoted file name, then the OS error's message or
 * a second table text.
 */
#include "Unit_Export_SaveErrors.h"

#include "Exception.h"
#include "OsCalls.h"

namespace harbel {

void RaiseSaveError(Str text, const rtl::String& fileName, int error) {
  throw rtl::EInOutError(LoadStr(text) + u" \"" + fileName + u"\". " +
                         rtl::Os().errorMessage(error));
}

void RaiseSaveProblem(Str text, const rtl::String& fileName, Str cause) {
  throw rtl::EInOutError(LoadStr(text) + u" \"" + fileName + u"\". " + LoadStr(cause));
}

}  // namespace harbel
