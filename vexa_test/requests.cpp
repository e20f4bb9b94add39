#include "requests.h"

#include <cstdint>
#include <string>
#include <string_view>

#include <sorn/console.h>
#include <sorn/cp437.h>
#include <sorn/error.h>
#include <sorn/file_driver.h>
#include <sorn/generic_data_format.h>
#include <sorn/json.h>
#include <sorn/xml.h>
#include <vexa/argentina/bits_comandos_fiscales_RG3561.h>
#include <vexa/argentina/comandos_fiscales_RG3561.h>
#include <vexa/errno.h>
#include <vexa/trelk_http_protocol.h>
#include <vexa_test/line_format.h>
#include <vexa_test/sequence_line.h>

#include "report.h"
#include "state.h"
#include "text_files.h"

namespace VexaTest {

namespace {

namespace GDF = Sorn::GenericDataFormat;
namespace RG3561 = Vexa::Argentina::RG3561;

struct FormatFiles {
  const char* Word;      // what a request's name holds
  const char* Command;   // the temporary sequence file
  const char* Document;  // the answers document
};

constexpr FormatFiles Files[] = {
    {"xml", "command.fromxml", "answer.xml"},
    {"json", "command.fromjson", "answer.json"},
};

bool SyntaxError(GDF::Reader& r, const char* what) {
  return Sorn::Error::SetWithContext(Vexa::Error::INTERFACE_SYNTAX_ERROR, "%s: %s", r.ToString(), what);
}

// A line end or FS inside a value would split or forge lines of the sequence file.
bool SafeText(GDF::Reader& r, std::string_view text) {
  return text.find_first_of("\r\n\x1c") == std::string_view::npos ||
         SyntaxError(r, "valor con fin de línea o separador"_cp437);
}

// Converts the whole document before anything runs: a document cut short or broken fails.
std::string ConvertFromFormat(GDF::Reader& r, const std::string& commandFilename, std::string& RootTag) {
  LineWriter out;
  if (!out.Create(commandFilename)) {
    Sorn::Console::Print("No se pudo abrir \"%s\"\n", commandFilename.c_str());
    return "";
  }
  GDF::Token token;
  if (!r.GetToken(token)) return "";
  if (token.Type != GDF::OPEN_OBJECT) {
    SyntaxError(r, "se esperaba un objeto");
    return "";
  }
  RootTag = token.Name;
  for (;;) {
    // Only the root's end ends the document: the reader's error tells why it stopped before.
    if (!r.GetToken(token)) return "";
    switch (token.Type) {
      case GDF::OPEN_OBJECT:
        if (!r.ConsumeLevel()) return "";
        continue;
      case GDF::CLOSE_OBJECT: return out.Close() ? commandFilename : "";
      case GDF::NAME_VALUE: continue;
      case GDF::OPEN_ARRAY: break;
      default: SyntaxError(r, "token inesperado"); return "";
    }
    for (bool done = false; !done;) {
      if (!r.PeekToken(token)) return "";
      switch (token.Type) {
        case GDF::ARRAY_ELEMENT:
          r.GetToken(token);
          if (!SafeText(r, token.Value) || !out.Write(std::string("..") + token.Value)) return "";
          break;
        case GDF::OPEN_OBJECT: {
          Vexa::TrelkDataContainer container(0);
          unsigned sequence = 0;
          if (!Vexa::FormatToPacket(&r, container, sequence, nullptr)) return "";
          for (unsigned i = 0; i < container.GetNumberOfFields(); ++i)
            if (!SafeText(r, container.GetField(i))) return "";
          if (!out.Write(ToString(container))) return "";
          break;
        }
        case GDF::CLOSE_ARRAY:
          r.GetToken(token);
          done = true;
          break;
        default: SyntaxError(r, "se esperaba un elemento de array o un objeto"); return "";
      }
    }
  }
}

// A document that cannot be created or written whole is a failure: the raw answers stay.
bool NotWritten(const char* document) {
  Sorn::Console::Print("No se pudo escribir \"%s\": ", document);
  Error();
  return false;
}

bool ConvertToFormat(const std::string& Filename, GDF::Writer& w, const std::string& RootTag, const char* document) {
  LineReader in;
  if (!in.Open(Filename)) {
    Sorn::Console::Print("Archivo de respuesta \"%s\" no encontrado.\n", Filename.c_str());
    return false;
  }
  if (!w.OpenObject(RootTag.c_str()) || !w.OpenArray("Respuestas")) return NotWritten(document);
  std::string line;
  for (unsigned number = 1;; ++number) {
    switch (in.Next(line)) {
      case LineReader::LINE: break;
      case LineReader::END:
        // Closing the root writes the document out.
        return (w.CloseArray() && w.CloseObject()) || NotWritten(document);
      case LineReader::TOO_LONG:
        Sorn::Console::Print("%s@%u: respuesta de más de %u caracteres\n"_cp437, Filename.c_str(), number,
                             static_cast<unsigned>(LineReader::MAX_LINE));
        return false;
      case LineReader::FAILED: Error(); return false;
    }
    const std::size_t cr = line.find('\r');
    if (cr != std::string::npos) line.erase(cr);
    Vexa::TrelkDataContainer container(0);
    std::uint16_t printer = 0;
    std::uint16_t fiscal = 0;
    if (!FromAnswerLine(line, container, printer, fiscal)) {
      Sorn::Console::Print("%s@%u: respuesta incompleta\n", Filename.c_str(), number);
      return false;
    }
    const char* name = RG3561::ToString(static_cast<RG3561::Comandos>(container.Command));
    if (name == nullptr) {
      Sorn::Console::Print("%s@%u: comando %02x desconocido\n", Filename.c_str(), number,
                           static_cast<unsigned>(container.Command));
      return false;
    }
    if (!w.OpenObject(name) ||
        !Vexa::FormatFromPacket(&w, container, RG3561::Estado::Impresora(printer), RG3561::Estado::Fiscal(fiscal),
                                nullptr) ||
        !w.CloseObject())
      return NotWritten(document);
  }
}

template <class Text, class Document>
std::string ConvertFrom(Formats format, const std::string& Filename, std::string& RootTag) {
  Sorn::Driver::EncodedFileReader file(Filename.c_str());
  if (!file.OK()) return "";
  Text text(&file);
  Document reader(text);
  return ConvertFromFormat(reader, Files[format].Command, RootTag);
}

template <class Text, class Document>
std::string ConvertTo(Formats format, const std::string& Filename, const std::string& RootTag) {
  const char* name = Files[format].Document;
  Sorn::Driver::EncodedFileWriter file(name);
  if (!file.OK()) {
    NotWritten(name);
    return "";
  }
  bool ok = false;
  {
    Text text(&file);
    Document writer(text);
    ok = ConvertToFormat(Filename, writer, RootTag, name);
  }
  // What a failed conversion left open was closed by the writers: the part written so far.
  file.Flush(0);
  return ok ? name : "";
}

}  // namespace

Formats FormatOf(const std::string& Filename) {
  const std::string lowered = ToLower(Filename);
  for (const Formats format : {XML, JSON})
    if (lowered.find(Files[format].Word) != std::string::npos) return format;
  return PACKET;
}

const char* CommandFilename(Formats format) { return Files[format].Command; }
const char* AnswerDocument(Formats format) { return Files[format].Document; }

std::string ConvertFromXML(const std::string& Filename, std::string& RootTag) {
  return ConvertFrom<Sorn::XML::Reader, GDF::XML::Reader>(XML, Filename, RootTag);
}

std::string ConvertFromJSON(const std::string& Filename, std::string& RootTag) {
  return ConvertFrom<Sorn::JSON::Reader, GDF::JSON::Reader>(JSON, Filename, RootTag);
}

std::string ConvertToXML(const std::string& Filename, const std::string& RootTag) {
  return ConvertTo<Sorn::XML::Writer, GDF::XML::Writer>(XML, Filename, RootTag);
}

std::string ConvertToJSON(const std::string& Filename, const std::string& RootTag) {
  return ConvertTo<Sorn::JSON::Writer, GDF::JSON::Writer>(JSON, Filename, RootTag);
}

}  // namespace VexaTest
