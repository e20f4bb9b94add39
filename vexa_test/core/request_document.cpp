/*
 * A request is turned into sequence lines while it is read. RequestToLines walks the members of
 * the root object, skips plain values and nested objects, and hands each list to ListToLines. That
 * function turns elements into ".." lines, and command objects, built by FormatToPacket, into
 * command lines. SafeText and Fits check each line before the sink sees it, so a refused line
 * stops the run with the earlier lines already given. On the answers side, WriteAnswer's objects
 * go between BeginAnswers and EndAnswers, called in that order.
 */
#include <vexa_test/request_document.h>

#include <cstdint>

#include <sorn/cp437.h>
#include <sorn/error.h>
#include <vexa/argentina/bits_comandos_fiscales_RG3561.h>
#include <vexa/argentina/campos_comandos_fiscales_RG3561.h>
#include <vexa/argentina/comandos_fiscales_RG3561.h>
#include <vexa/errno.h>
#include <vexa/trelk_http_protocol.h>
#include <vexa_test/line_format.h>

namespace VexaTest {

namespace {

namespace GDF = Sorn::GenericDataFormat;
namespace RG3561 = Vexa::Argentina::RG3561;

bool SyntaxError(GDF::Reader& r, const char* what) {
  return Sorn::Error::SetWithContext(Vexa::Error::INTERFACE_SYNTAX_ERROR, "%s: %s", r.ToString(), what);
}

// A line end or FS inside a value would split or forge lines of the sequence file.
bool SafeText(GDF::Reader& r, std::string_view text) {
  return text.find_first_of("\r\n\x1c") == std::string_view::npos ||
         SyntaxError(r, "valor con fin de línea o separador"_cp437);
}

// A line longer than a sequence file may hold would stop the run at it, after the lines before it
// had run: refused before anything runs, naming the command's longest field (the element's text).
bool Fits(const char* Request, const std::string& line, const Vexa::TrelkDataContainer* command) {
  // MAX_LINE is 1 << 20 (1048576). An element of 1048575 characters makes a line of 1048577 and is
  // refused. The message gives the element's own length, which is the line's length less the two
  // dots.
  if (line.size() <= MAX_LINE) return true;
  const auto limit = static_cast<unsigned>(MAX_LINE);
  if (command == nullptr)
    return Sorn::Error::SetWithContext(Sorn::Error::IO_FORMAT_ERROR,
                                       "%s: elemento de lista de %u caracteres; una línea admite %u"_cp437, Request,
                                       static_cast<unsigned>(line.size() - 2), limit);
  // A command line over the limit holds at least one field, so field 0 exists. The scan keeps the
  // first of equal lengths and names only the longest field.
  unsigned longest = 0;
  for (unsigned i = 1; i < command->GetNumberOfFields(); ++i)
    if (command->GetWholeField(i).size() > command->GetWholeField(longest).size()) longest = i;
  const auto code = static_cast<RG3561::Comandos>(command->Command);
  const char* field = RG3561::NombreCampoIn(code, longest);
  return Sorn::Error::SetWithContext(Sorn::Error::IO_FORMAT_ERROR,
                                     "%s: campo %s de %s de %u caracteres; una línea admite %u"_cp437, Request,
                                     field != nullptr ? field : "?", RG3561::ToString(code),
                                     static_cast<unsigned>(command->GetWholeField(longest).size()), limit);
}

// The members of one list, up to its end.
bool ListToLines(GDF::Reader& r, const char* Request, const LineSink& write) {
  GDF::Token token;
  std::string line;
  for (;;) {
    // The token is peeked, not taken: an object's opening stays in the reader for FormatToPacket,
    // while elements and the end of the list are taken here.
    if (!r.PeekToken(token)) return false;
    switch (token.Type) {
      case GDF::ARRAY_ELEMENT:
        r.GetToken(token);
        line = std::string("..") + token.Value;
        if (!SafeText(r, token.Value) || !Fits(Request, line, nullptr) || !write(line)) return false;
        break;
      case GDF::OPEN_OBJECT: {
        Vexa::TrelkDataContainer container(0);
        unsigned sequence = 0;
        if (!Vexa::FormatToPacket(&r, container, sequence, nullptr)) return false;
        for (unsigned i = 0; i < container.GetNumberOfFields(); ++i)
          if (!SafeText(r, container.GetWholeField(i))) return false;
        line = ToString(container);
        if (!Fits(Request, line, &container) || !write(line)) return false;
        break;
      }
      case GDF::CLOSE_ARRAY: r.GetToken(token); return true;
      // A nested list or a name-value pair inside a list ends the request with a syntax error.
      default: return SyntaxError(r, "se esperaba un elemento de array o un objeto");
    }
  }
}

}  // namespace

bool RequestToLines(GDF::Reader& r, const char* Request, std::string& RootTag, const LineSink& write) {
  GDF::Token token;
  if (!r.GetToken(token)) return false;
  if (token.Type != GDF::OPEN_OBJECT) return SyntaxError(r, "se esperaba un objeto");
  RootTag = token.Name;
  for (;;) {
    // Only the root's end ends the document: the reader's error tells why it stopped before.
    if (!r.GetToken(token)) return false;
    switch (token.Type) {
      case GDF::OPEN_OBJECT:
        // Objects under the root give no lines; ConsumeLevel passes over them before the next
        // member is read.
        if (!r.ConsumeLevel()) return false;
        break;
      case GDF::CLOSE_OBJECT: return true;
      case GDF::NAME_VALUE: break;
      case GDF::OPEN_ARRAY:
        if (!ListToLines(r, Request, write)) return false;
        break;
      default: return SyntaxError(r, "token inesperado");
    }
  }
}

bool BeginAnswers(GDF::Writer& w, const std::string& RootTag) {
  return w.OpenObject(RootTag.c_str()) && w.OpenArray("Respuestas");
}

bool EndAnswers(GDF::Writer& w) { return w.CloseArray() && w.CloseObject(); }

AnswerResults WriteAnswer(GDF::Writer& w, std::string_view line) {
  // The line is cut at the first CR, so a CRLF line end does not reach the last field.
  line = line.substr(0, line.find('\r'));
  Vexa::TrelkDataContainer container(0);
  std::uint16_t printer = 0;
  std::uint16_t fiscal = 0;
  if (!FromAnswerLine(line, container, printer, fiscal)) return ANSWER_INCOMPLETE;
  const char* name = RG3561::ToString(static_cast<RG3561::Comandos>(container.Command));
  if (name == nullptr) return ANSWER_UNKNOWN_COMMAND;
  // The object is named after the command that the code names, and the status words go to
  // FormatFromPacket as their status types. The && stops at the first failed write, so no later
  // write is tried.
  const bool written = w.OpenObject(name) &&
                       Vexa::FormatFromPacket(&w, container, RG3561::Estado::Impresora(printer),
                                              RG3561::Estado::Fiscal(fiscal), nullptr) &&
                       w.CloseObject();
  return written ? ANSWER_WRITTEN : ANSWER_NOT_WRITTEN;
}

}  // namespace VexaTest
