/*
 * Both line formats rest on ForEachPiece, which splits a line at every FS and keeps empty pieces
 * in their places. The readers give the first piece to the code byte, and FromAnswerLine reads the
 * next two as hexadecimal status words; each later piece is appended as a whole field. The writers
 * join the fields with FS.
 */
#include <vexa_test/line_format.h>

#include <cstdio>

#include <sorn/text_buffer.h>

#include <vexa/argentina/bits_comandos_fiscales_RG3561.h>
#include <vexa/argentina/campos_comandos_fiscales_RG3561.h>

namespace VexaTest {

namespace {

namespace RG3561 = Vexa::Argentina::RG3561;

// Calls piece(text) for every FS-separated piece of s, empty ones included.
template <class Piece>
void ForEachPiece(std::string_view s, Piece piece) {
  for (std::size_t begin = 0;;) {
    const std::size_t end = s.find(FS, begin);
    // 'A', FS, 'B', FS gives "A", "B" and "". An empty view gives one empty piece, so every line
    // produces at least one call.
    piece(s.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
    if (end == std::string_view::npos) return;
    begin = end + 1;
  }
}

bool AddField(Vexa::TrelkDataContainer& Fields, std::string_view text) {
  return Fields.SetWholeField(Fields.GetNumberOfFields(), text);
}

template <class Word>
std::uint16_t ReadWord(std::string_view text) {
  Word word;
  word.FromString(std::string(text).c_str());
  return word.ToInteger();
}

}  // namespace

std::string ToString(const Vexa::TrelkDataContainer& Fields) {
  std::string line(1, static_cast<char>(Fields.Command));
  for (unsigned i = 0; i < Fields.GetNumberOfFields(); ++i) {
    line += FS;
    line += Fields.GetWholeField(i);
  }
  return line;
}

bool FromString(std::string_view s, Vexa::TrelkDataContainer& Fields) {
  if (s.empty()) return false;
  Fields.Command = CommandCode(s);
  bool first = true;
  bool stored = true;
  // The first piece holds the code byte and anything before the first FS, and no field keeps it.
  // Once a field fails, the later pieces are not stored.
  ForEachPiece(s, [&](std::string_view piece) {
    if (!first) stored = stored && AddField(Fields, piece);
    first = false;
  });
  return stored;
}

bool ToAnswerLine(const Vexa::TrelkDataContainer& answer, std::uint16_t printer, std::uint16_t fiscal,
                  std::string& line) {
  // Two FS bytes and two words of at most four hex digits take 11 bytes with the NUL; printer
  // 0x600 is written as 0600.
  char words[16];
  std::snprintf(words, sizeof words, "%c%04X%c%04X", FS, static_cast<unsigned>(printer), FS,
                static_cast<unsigned>(fiscal));
  line.assign(1, static_cast<char>(answer.Command));
  line += words;
  Sorn::TextBuffer text;
  std::string_view form;
  for (unsigned i = 0; i < answer.GetNumberOfFields(); ++i) {
    if (!RG3561::ValorCompletoCampoOut(answer, i, false, text, form)) return false;
    line += FS;
    for (const char c : form) line += c == '\r' || c == '\n' || c == FS ? ' ' : c;
  }
  return true;
}

bool FromAnswerLine(std::string_view line, Vexa::TrelkDataContainer& answer, std::uint16_t& printer,
                    std::uint16_t& fiscal) {
  unsigned piece = 0;
  bool stored = true;
  ForEachPiece(line, [&](std::string_view text) {
    switch (piece++) {
      case 0: answer.Command = CommandCode(line); break;
      case 1: printer = ReadWord<RG3561::Estado::Impresora>(text); break;
      case 2: fiscal = ReadWord<RG3561::Estado::Fiscal>(text); break;
      default: stored = stored && AddField(answer, text);
    }
  });
  // An empty line still produces one piece, so piece ends at 1 and the call fails; a line starting
  // with FS has no code byte. Fields already appended stay in answer when the result is false.
  return stored && piece >= 3 && !line.empty() && line[0] != FS;
}

}  // namespace VexaTest
