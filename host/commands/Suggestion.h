// "did you mean ...?" for a mistyped command or option name.
#pragma once

#include <string>
#include <vector>

namespace qorhost {

// The candidate closest to `given` when it is close enough to be a typing mistake (a few letters
// left out, added, swapped or wrong), else an empty text.
std::string ClosestName(const std::string& given, const std::vector<std::string>& candidates);

// "; did you mean 'NAME'?" for the closest candidate, else an empty text.
std::string DidYouMean(const std::string& given, const std::vector<std::string>& candidates);

}  // namespace qorhost
