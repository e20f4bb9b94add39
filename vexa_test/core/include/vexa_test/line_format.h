// The two line formats of the program's files, each writer beside its reader.
//
// A command line (sequence files, recordings, converted requests) is the command code byte, then
// FS and the text of each field. An answers line has the same form with the printer and fiscal
// status words, as four upper-case hexadecimal digits, as its first two fields; its answer fields
// are in their protocol form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <vexa/data_container.h>

namespace VexaTest {

// The field separator of both lines.
inline constexpr char FS = 0x1C;
// The longest line, its line end not counted, that the program reads from its files.
inline constexpr std::size_t MAX_LINE = 1 << 20;

// The code of a command line: its first byte, or 0 when the line begins with FS.
inline unsigned char CommandCode(std::string_view line) {
  return line.empty() || line[0] == FS ? 0 : static_cast<unsigned char>(line[0]);
}

// The command line of a container.
std::string ToString(const Vexa::TrelkDataContainer& Fields);
// Fields gets the code (the first byte; 0 when the line begins with FS) and the pieces after it,
// whole, as fields 0 onwards, appended to those it holds. False for an empty line, and, with the
// error set, when a field cannot be stored.
bool FromString(std::string_view s, Vexa::TrelkDataContainer& Fields);

// line becomes the answers line of an answer (its storage is reused), its fields whole, NUL bytes
// included. A line end or FS inside a field would split the line or shift the fields after it, so
// each becomes a blank. False, with the error set, when a field cannot be copied.
bool ToAnswerLine(const Vexa::TrelkDataContainer& answer, std::uint16_t printer, std::uint16_t fiscal,
                  std::string& line);
// The answer, its code and fields, and both status words of an answers line; false for a line
// without a code byte or without both words, or when a field cannot be stored.
bool FromAnswerLine(std::string_view line, Vexa::TrelkDataContainer& answer, std::uint16_t& printer,
                    std::uint16_t& fiscal);

}  // namespace VexaTest
