// Album texts and names as they are stored: Shift_JIS, line breaks as CR LF.
#pragma once
#include <string>

// UTF-8 text to Shift_JIS. False when a character has no Shift_JIS form, with problem naming the
// first such character, its code point and the text, after what: the comment has no Shift_JIS
// form for "한" (U+D55C) in "한국어".
bool TextToShiftJis(const std::string& utf8, const std::string& what, std::string& out, std::string& problem);

// A lone LF becomes CR LF, the line break the viewer's boxes show; CR LF stays.
std::string WithCrLf(const std::string& text);
