// Cutting texts into pieces: trimming and three splitters over standard strings, for command
// lines, sequence lines and history entries. Field lists over one buffer are in fields.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Sorn {

// The blanks: space, TAB, form feed, CR, LF. The default separators of the splitters.
inline constexpr std::string_view split_space = " \t\f\r\n";

// The text without leading and trailing characters of chars.
std::string trim(std::string_view text, std::string_view chars = split_space);

// Pieces between runs of delimiters; delimiters at either end give no empty piece. With max > 0
// at most max pieces, the last being the rest of the text without trailing delimiters.
std::vector<std::string> ssplit(std::string_view text, unsigned max = 0,
                                std::string_view delimiters = split_space);
std::vector<std::string> ssplit(std::string_view text, std::string_view delimiters,
                                unsigned max = 0);

// Pieces between single delimiters, empty ones kept (n delimiters give n + 1 pieces); each piece
// trimmed of blanks when trim is set. The empty text gives no piece.
std::vector<std::string> csplit(std::string_view text, std::string_view delimiters,
                                bool trim = false);

// Quote-aware split: a double-quoted part is one piece with its blanks and delimiters, blanks
// separate pieces, each delimiter ends a piece (two in a row give an empty piece), and a
// backslash before a double quote makes it an ordinary character.
std::vector<std::string> qsplit(std::string_view text, std::string_view delimiters);

}  // namespace Sorn
