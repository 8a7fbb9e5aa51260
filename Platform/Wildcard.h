#pragma once

#include <string_view>

namespace qarn::platform {

// Windows wildcard match of one name: '*' and '?', case-insensitive ASCII;
// "*.*" matches every name, a final ".*" also matches names that end before
// it ("a.*" finds "a"), and a pattern ending in '.' matches names without a
// dot.
bool MatchesWildcard(std::string_view pattern, std::string_view name);

} // namespace qarn::platform
