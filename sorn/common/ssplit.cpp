/*
 * Splits text into pieces in three ways: ssplit treats a run of delimiters as one break and can
 * cap the count, csplit breaks at every delimiter and keeps empty pieces, and qsplit honours
 * double quotes and blanks. Pieces come back as new strings, in order.
 */
#include <sorn/ssplit.h>

namespace Sorn {

namespace {

bool In(std::string_view set, char c) { return set.find(c) != std::string_view::npos; }

}  // namespace

// Text made only of the given characters, or empty text, gives an empty string.
std::string trim(std::string_view text, std::string_view chars) {
  const size_t first = text.find_first_not_of(chars);
  if (first == std::string_view::npos) return std::string();
  const size_t last = text.find_last_not_of(chars);
  return std::string(text.substr(first, last - first + 1));
}

// Empty pieces never appear. When max is reached, the last piece is the rest of the text with its
// inner delimiters kept: ("  a b  c  ", 2, " ") gives "a" and "b  c".
std::vector<std::string> ssplit(std::string_view text, unsigned max, std::string_view delimiters) {
  std::vector<std::string> pieces;
  size_t pos = text.find_first_not_of(delimiters);
  while (pos != std::string_view::npos) {
    if (max > 0 && pieces.size() + 1 == max) {
      const size_t last = text.find_last_not_of(delimiters);
      pieces.emplace_back(text.substr(pos, last - pos + 1));
      break;
    }
    const size_t end = text.find_first_of(delimiters, pos);
    pieces.emplace_back(text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
    if (end == std::string_view::npos) break;
    pos = text.find_first_not_of(delimiters, end);
  }
  return pieces;
}

std::vector<std::string> ssplit(std::string_view text, std::string_view delimiters, unsigned max) {
  return ssplit(text, max, delimiters);
}

std::vector<std::string> csplit(std::string_view text, std::string_view delimiters, bool trimPieces) {
  std::vector<std::string> pieces;
  // Empty text gives no pieces; otherwise each delimiter adds one, so "a,,b" gives "a", "", "b"
  // and "a," gives "a", "".
  if (text.empty()) return pieces;
  size_t begin = 0;
  for (;;) {
    const size_t end = text.find_first_of(delimiters, begin);
    const std::string_view piece =
        text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
    pieces.push_back(trimPieces ? trim(piece, split_space) : std::string(piece));
    if (end == std::string_view::npos) break;
    begin = end + 1;
  }
  return pieces;
}

std::vector<std::string> qsplit(std::string_view text, std::string_view delimiters) {
  // BETWEEN has no piece open, QUOTED is inside quotes, PLAIN is an unquoted piece, and ENDED
  // holds a piece closed by a quote or blank until a delimiter or the next piece.
  enum State { BETWEEN, QUOTED, PLAIN, ENDED };
  enum Class { QUOTE, BLANK, DELIMITER, ORDINARY };
  std::vector<std::string> pieces;
  std::string piece;
  State state = BETWEEN;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    Class kind;
    if (c == '"') {
      kind = QUOTE;
    } else if (c == '\\') {
      // A backslash before a quote gives the quote as an ordinary character.
      if (i + 1 < text.size() && text[i + 1] == '"') c = text[++i];
      kind = ORDINARY;
    } else if (In(split_space, c)) {
      kind = BLANK;
    } else if (In(delimiters, c)) {
      kind = DELIMITER;
    } else {
      kind = ORDINARY;
    }
    switch (state) {
      case BETWEEN:
        if (kind == QUOTE) {
          piece.clear();
          state = QUOTED;
        } else if (kind == DELIMITER) {
          // A delimiter with no piece open adds an empty piece: ",a" gives "" and "a".
          pieces.emplace_back();
        } else if (kind == ORDINARY) {
          piece.assign(1, c);
          state = PLAIN;
        }
        break;
      case QUOTED:
        if (kind == QUOTE)
          state = ENDED;
        else
          piece += c;
        break;
      case PLAIN:
        // A quote inside an unquoted piece closes it and opens a quoted one: a"b" gives "a" and
        // "b".
        if (kind == QUOTE) {
          pieces.push_back(piece);
          piece.clear();
          state = QUOTED;
        } else if (kind == BLANK) {
          state = ENDED;
        } else if (kind == DELIMITER) {
          pieces.push_back(piece);
          state = BETWEEN;
        } else {
          piece += c;
        }
        break;
      case ENDED:
        if (kind == QUOTE) {
          pieces.push_back(piece);
          piece.clear();
          state = QUOTED;
        } else if (kind == DELIMITER) {
          pieces.push_back(piece);
          state = BETWEEN;
        } else if (kind == ORDINARY) {
          pieces.push_back(piece);
          piece.assign(1, c);
          state = PLAIN;
        }
        break;
    }
  }
  // An open quote or piece is kept at the end, while a trailing delimiter adds nothing, so "a,"
  // gives only "a".
  if (state != BETWEEN) pieces.push_back(piece);
  return pieces;
}

}  // namespace Sorn
