#include "requests.h"

#include <fstream>
#include <string>
#include <vector>

#include <sorn/console.h>
#include <sorn/error.h>
#include <sorn/file_driver.h>
#include <sorn/generic_data_format.h>
#include <sorn/json.h>
#include <sorn/ssplit.h>
#include <sorn/xml.h>
#include <vexa/argentina/bits_comandos_fiscales_RG3561.h>
#include <vexa/argentina/comandos_fiscales_RG3561.h>
#include <vexa/errno.h>
#include <vexa/trelk_http_protocol.h>

#include "sequences.h"
#include "state.h"

namespace VexaTest {

namespace {

namespace GDF = Sorn::GenericDataFormat;
namespace RG3561 = Vexa::Argentina::RG3561;

// A line end or FS inside a value would split or forge lines of the sequence file.
bool SafeText(const std::string& text) { return text.find_first_of("\r\n\x1c") == std::string::npos; }

std::string Lowered(const char* text) {
  std::string s = text;
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool SyntaxError(GDF::Reader& r, const char* what) {
  return Sorn::Error::SetWithContext(Vexa::Error::INTERFACE_SYNTAX_ERROR, "%s: %s", r.ToString(), what);
}

// Converts the whole document before anything runs: a document cut short or broken fails.
std::string ConvertFromFormat(GDF::Reader& r, std::string& RootTag) {
  const std::string commandFilename = "command.from" + Lowered(r.ToString());
  std::ofstream out(commandFilename, std::ios::binary | std::ios::trunc);
  if (!out.is_open()) {
    Sorn::Console::Print("No se pudo abrir \"%s\"\n", commandFilename.c_str());
    Sorn::Error::SetWithContext(Vexa::Error::INTERFACE_SYNTAX_ERROR, "%s", commandFilename.c_str());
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
      case GDF::CLOSE_OBJECT:
        out.close();
        if (!out) {
          Sorn::Error::SetWithContext(Vexa::Error::INTERFACE_SYNTAX_ERROR, "%s", commandFilename.c_str());
          return "";
        }
        return commandFilename;
      case GDF::NAME_VALUE: continue;
      case GDF::OPEN_ARRAY: break;
      default: SyntaxError(r, "token inesperado"); return "";
    }
    for (bool done = false; !done;) {
      if (!r.PeekToken(token)) return "";
      switch (token.Type) {
        case GDF::ARRAY_ELEMENT:
          r.GetToken(token);
          if (!SafeText(token.Value)) {
            SyntaxError(r, "valor con fin de línea o separador");
            return "";
          }
          out << ".." << token.Value << '\n';
          break;
        case GDF::OPEN_OBJECT: {
          Vexa::TrelkDataContainer container(0);
          unsigned sequence = 0;
          if (!Vexa::FormatToPacket(&r, container, sequence, nullptr)) return "";
          for (unsigned i = 0; i < container.GetNumberOfFields(); ++i) {
            if (!SafeText(container.GetField(i))) {
              SyntaxError(r, "valor con fin de línea o separador");
              return "";
            }
          }
          out << ToString(container) << '\n';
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

bool ConvertToFormat(const std::string& Filename, GDF::Writer& w, const std::string& RootTag) {
  std::ifstream in(Filename, std::ios::binary);
  if (!in.is_open()) {
    Sorn::Console::Print("Archivo de respuesta \"%s\" no encontrado.\n", Filename.c_str());
    return false;
  }
  w.OpenObject(RootTag.c_str());
  w.OpenArray("Respuestas");
  std::string line;
  unsigned number = 0;
  while (std::getline(in, line)) {
    ++number;
    const std::size_t cr = line.find('\r');
    if (cr != std::string::npos) line.erase(cr);
    const std::vector<std::string> pieces = Sorn::csplit(line, std::string_view(&FS, 1), false);
    if (pieces.size() < 3 || pieces[0].empty()) {
      Sorn::Console::Print("%s@%u: respuesta incompleta\n", Filename.c_str(), number);
      return false;
    }
    Vexa::TrelkDataContainer container(0);
    container.Command = static_cast<unsigned char>(pieces[0][0]);
    RG3561::Estado::Impresora printer;
    RG3561::Estado::Fiscal fiscal;
    printer.FromString(pieces[1].c_str());
    fiscal.FromString(pieces[2].c_str());
    for (std::size_t i = 3; i < pieces.size(); ++i) container.AddField("%s", pieces[i].c_str());
    const char* name = RG3561::ToString(static_cast<RG3561::Comandos>(static_cast<unsigned char>(container.Command)));
    if (name == nullptr) {
      Sorn::Console::Print("%s@%u: comando %02x desconocido\n", Filename.c_str(), number,
                           static_cast<unsigned>(static_cast<unsigned char>(container.Command)));
      return false;
    }
    w.OpenObject(name);
    if (!Vexa::FormatFromPacket(&w, container, printer, fiscal, nullptr)) {
      const Sorn::Error::ErrInfo& e = Sorn::Error::GetLastError();
      Sorn::Console::Print("%s: %s\n", e.Description, e.Context);
      return false;
    }
    w.CloseObject();
  }
  w.CloseArray();
  w.CloseObject();
  return true;
}

}  // namespace

std::string ConvertFromXML(const std::string& Filename, std::string& RootTag) {
  Sorn::Driver::EncodedFileReader file(Filename.c_str());
  if (!file.OK()) return "";
  Sorn::XML::Reader xml(&file);
  GDF::XML::Reader reader(xml);
  return ConvertFromFormat(reader, RootTag);
}

std::string ConvertFromJSON(const std::string& Filename, std::string& RootTag) {
  Sorn::Driver::EncodedFileReader file(Filename.c_str());
  if (!file.OK()) return "";
  Sorn::JSON::Reader json(&file);
  GDF::JSON::Reader reader(json);
  return ConvertFromFormat(reader, RootTag);
}

std::string ConvertToXML(const std::string& Filename, const std::string& RootTag) {
  const std::string name = std::string(AnswerFilename) + ".xml";
  Sorn::Driver::EncodedFileWriter file(name.c_str());
  bool ok = false;
  {
    Sorn::XML::Writer xml(&file);
    GDF::XML::Writer writer(xml);
    ok = ConvertToFormat(Filename, writer, RootTag);
  }
  file.Flush(0);
  return ok ? name : "";
}

std::string ConvertToJSON(const std::string& Filename, const std::string& RootTag) {
  const std::string name = std::string(AnswerFilename) + ".json";
  Sorn::Driver::EncodedFileWriter file(name.c_str());
  bool ok = false;
  {
    Sorn::JSON::Writer json(&file);
    GDF::JSON::Writer writer(json);
    ok = ConvertToFormat(Filename, writer, RootTag);
  }
  file.Flush(0);
  return ok ? name : "";
}

}  // namespace VexaTest
