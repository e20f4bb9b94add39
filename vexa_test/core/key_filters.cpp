/*
 * Key filters for the console line editor, all built on one template: Filter deals with Escape and
 * the other special keys, and asks a rule whether a regular key may extend the line as it stands.
 * The date handlers share AcceptsDate, which is told the full length and where the month ends. The
 * time handler checks hours and minutes as their second digit arrives, and the whole time with its
 * last digit.
 */
#include <vexa_test/key_filters.h>

#include <sorn/datetime.h>

namespace VexaTest {

namespace {

using Sorn::Console::KeyClass;
using Sorn::Console::RetValues;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// '1' then '3' give 13; callers pass the key here only once IsDigit has accepted it.
unsigned TwoDigits(char tens, char units) { return static_cast<unsigned>((tens - '0') * 10 + (units - '0')); }

// Escape leaves the line; other special keys are the editor's; a regular key passes when the rule
// accepts it as the next character of the line.
template <class Rule>
RetValues Filter(KeyClass key, char c, const std::string& line, Rule accepts) {
  if (key == Sorn::Console::ESCAPE) return Sorn::Console::Abort;
  if (key != Sorn::Console::REGULAR_KEY) return Sorn::Console::Unchanged;
  return accepts(line, c) ? Sorn::Console::Unchanged : Sorn::Console::Discard;
}

bool ValidMonth(unsigned month) { return month >= 1 && month <= 12; }

// length digits ending in a date: the month completes at monthEnd, the whole date at the end.
bool AcceptsDate(const std::string& line, char c, std::size_t length, std::size_t monthEnd) {
  if (!IsDigit(c) || line.size() >= length) return false;
  const std::size_t n = line.size();
  // The month is complete at this digit. For AAMMDD, monthEnd is 4, so at n == 3 line[2] and c
  // form the month, and a '3' typed after "231" is refused as month 13.
  if (n == monthEnd - 1 && !ValidMonth(TwoDigits(line[n - 1], c))) return false;
  // The final digit completes the text, which must then pass the date type's own check; the day is
  // judged only here.
  if (n == length - 1) {
    const std::string text = line + c;
    if (Sorn::Types::Date(text.c_str()).IsInvalid()) return false;
  }
  return true;
}

}  // namespace

RetValues IntegerKeyHandler(KeyClass Class, char Key, const std::string&, std::string& Line) {
  return Filter(Class, Key, Line, [](const std::string&, char c) { return IsDigit(c); });
}

RetValues DoubleKeyHandler(KeyClass Class, char Key, const std::string&, std::string& Line) {
  return Filter(Class, Key, Line, [](const std::string& line, char c) {
    if (IsDigit(c)) return true;
    if (c == '-') return line.empty();
    if (c == '.' || c == ',') return line.find('.') == std::string::npos;
    return false;
  });
}

RetValues DateKeyHandler(KeyClass Class, char Key, const std::string&, std::string& Line) {
  return Filter(Class, Key, Line, [](const std::string& line, char c) { return AcceptsDate(line, c, 6, 4); });
}

RetValues LongDateKeyHandler(KeyClass Class, char Key, const std::string&, std::string& Line) {
  return Filter(Class, Key, Line, [](const std::string& line, char c) { return AcceptsDate(line, c, 8, 6); });
}

RetValues TimeKeyHandler(KeyClass Class, char Key, const std::string&, std::string& Line) {
  return Filter(Class, Key, Line, [](const std::string& line, char c) {
    if (!IsDigit(c) || line.size() >= 6) return false;
    const std::size_t n = line.size();
    // Hours are checked at their second digit (over 23 is refused) and minutes at theirs (over
    // 59); the seconds wait for the check of the full time.
    if (n == 1 && TwoDigits(line[0], c) > 23) return false;
    if (n == 3 && TwoDigits(line[2], c) > 59) return false;
    if (n == 5) {
      const std::string text = line + c;
      if (Sorn::Types::Time(text.c_str()).IsInvalid()) return false;
    }
    return true;
  });
}

}  // namespace VexaTest
