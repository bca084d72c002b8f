#pragma once

#include <cstddef>
#include <string>

// Text for a table on a terminal: Japanese names are measured in screen
// columns, not bytes. A character takes as many columns as it takes bytes in
// Shift-JIS (code page 932): one for ASCII and half-width katakana, two for
// the full-width characters. Names come from character files in that code
// page, so every character of one has such a width.
namespace console
{
// utf8 cut to whole characters that fit in columns, padded with blanks to
// exactly columns wide.
std::string FitToColumns(const std::string& utf8, std::size_t columns);
// Text that came from elsewhere (a peer's name, a box that quotes one) as the
// terminal should get it: every control character (C0, DEL, C1), every
// character that reorders the line (the bidirectional controls) and every
// byte that is not UTF-8 becomes '?', so that nothing in it moves the cursor,
// clears the screen, retitles the window or passes for another line.
std::string Printable(const std::string& text);
} // namespace console
