/*
 * Matches one name against a wildcard pattern in two layers: the public function deals with the
 * special endings, then hands what is left to a plain matcher for '*' and '?'. Both work on views
 * of the caller's text and copy nothing.
 */
#include "Platform/Wildcard.h"

#include "Platform/Text.h"

namespace qarn::platform {

namespace {

bool Match(std::string_view p, std::string_view n)
{
    // Iterative '*' matching with backtracking to the last star.
    size_t pi = 0, ni = 0, star = std::string_view::npos, mark = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == '?' || text::UpperAscii(p[pi]) == text::UpperAscii(n[ni]))) {
            ++pi;
            ++ni;
        } else if (pi < p.size() && p[pi] == '*') {
            star = pi++;
            mark = ni;
        } else if (star != std::string_view::npos) {
            // Let the last star take one more character and retry: for "a*b" on "aXbb" it takes
            // "X", then "Xb".
            pi = star + 1;
            ni = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') {
        ++pi;
    }
    return pi == p.size();
}

} // namespace

bool MatchesWildcard(std::string_view pattern, std::string_view name)
{
    if (pattern == "*") {
        return true;
    }
    if (!pattern.empty() && pattern.back() == '.') {
        // "name." / "*." : names without an extension.
        if (name.find('.') != std::string_view::npos) {
            return false;
        }
        pattern.remove_suffix(1);
    }
    // A final ".*" also matches the end of the name: "readme.*" finds "readme".
    constexpr std::string_view kAnyExtension = ".*";
    // A bare ".*" is too short for this case and still needs a real dot.
    if (pattern.size() > kAnyExtension.size() && pattern.substr(pattern.size() - kAnyExtension.size()) == kAnyExtension
        && Match(pattern.substr(0, pattern.size() - kAnyExtension.size()), name)) {
        return true;
    }
    return Match(pattern, name);
}

} // namespace qarn::platform
