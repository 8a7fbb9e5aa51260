#pragma once
// The motion search program's English texts: its string table by id and the
// captions of its skin keys, which a language's skin file replaces.

#include <string>

namespace qarn::trovix {

std::string TrovixString(int id);
std::string TrovixSkinText(const std::string& key);

// The daylight question's paragraphs, as the program has always shown them.
extern const char* const kDaylightQuestion;

} // namespace qarn::trovix
