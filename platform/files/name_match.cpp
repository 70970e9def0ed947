/*
 * Compares device file names without regard to case and matches them against wildcard patterns,
 * putting each UTF-16 unit through towupper. matchesPattern adds one rule to the plain glob: a
 * pattern ending in ".*" also matches a name that has no dot.
 */
#include "name_match.h"

#include <tchar.h>

namespace platform::files {

bool sameName(std::u16string_view a, std::u16string_view b) {
    // Units are compared one by one, so names of different lengths never match.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (towupper(a[i]) != towupper(b[i])) return false;
    return true;
}

namespace {

// Iterative matching with one backtrack point for the last '*': linear in
// practice and never recursive, whatever the pattern.
bool globMatch(std::u16string_view name, std::u16string_view pattern) {
    size_t n = 0, p = 0;
    size_t starP = std::u16string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == u'?' || towupper(pattern[p]) == towupper(name[n]))) {
            ++p, ++n;
        } else if (starP != std::u16string_view::npos) {
            // On a mismatch after a '*', that star absorbs one more character: with name "abcd"
            // and pattern "*cd", matching resumes at name positions 1 and 2 until "cd" lines up.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    // Stars left over at the end match nothing, so "ab" matches "ab**".
    return p == pattern.size();
}

}  // namespace

bool matchesPattern(std::u16string_view name, std::u16string_view pattern) {
    if (globMatch(name, pattern)) return true;
    // For "readme" and "*.*" the glob fails because there is no dot, and the second try with "*"
    // succeeds.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == u".*" &&
        name.find(u'.') == std::u16string_view::npos)
        return globMatch(name, pattern.substr(0, pattern.size() - 2));
    return false;
}

}  // namespace platform::files
