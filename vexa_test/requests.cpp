#include "requests.h"

#include <string>
#include <string_view>

#include <sorn/ascii_case.h>
#include <sorn/console.h>
#include <sorn/cp437.h>
#include <sorn/file_driver.h>
#include <sorn/generic_data_format.h>
#include <sorn/json.h>
#include <sorn/xml.h>
#include <vexa_test/line_format.h>
#include <vexa_test/request_document.h>

#include "report.h"
#include "state.h"
#include "text_files.h"
#include "waiting.h"

namespace VexaTest {

namespace {

namespace GDF = Sorn::GenericDataFormat;

struct FormatFiles {
  const char* Word;      // what a request's name holds
  const char* Command;   // the temporary sequence file
  const char* Document;  // the answers document
  const char* Partial;   // the answers document while it is written
};

constexpr FormatFiles Files[] = {
    {"xml", "command.fromxml", "answer.xml", "answer.xml.tmp"},
    {"json", "command.fromjson", "answer.json", "answer.json.tmp"},
};

// Converts the whole document before anything runs: a document cut short or broken fails.
std::string ConvertFromFormat(GDF::Reader& r, const std::string& Request, const std::string& commandFilename,
                              std::string& RootTag) {
  LineWriter out;
  if (!out.Create(commandFilename)) {
    Sorn::Console::Print("No se pudo abrir \"%s\"\n", commandFilename.c_str());
    return "";
  }
  const bool converted =
      RequestToLines(r, Request.c_str(), RootTag, [&out](std::string_view line) { return out.Write(line); });
  return converted && out.Close() ? commandFilename : "";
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
  if (!BeginAnswers(w, RootTag)) return NotWritten(document);
  std::string line;
  for (unsigned number = 1;; ++number) {
    switch (in.Next(line)) {
      case LineReader::LINE: break;
      case LineReader::END:
        // Closing the root writes the document out.
        return EndAnswers(w) || NotWritten(document);
      case LineReader::TOO_LONG:
        Sorn::Console::Print("%s@%u: respuesta de más de %u caracteres\n"_cp437, Filename.c_str(), number,
                             static_cast<unsigned>(LineReader::MAX_LINE));
        return false;
      case LineReader::FAILED: Error(); return false;
    }
    switch (WriteAnswer(w, line)) {
      case ANSWER_WRITTEN: break;
      case ANSWER_INCOMPLETE:
        Sorn::Console::Print("%s@%u: respuesta incompleta\n", Filename.c_str(), number);
        return false;
      case ANSWER_UNKNOWN_COMMAND:
        Sorn::Console::Print("%s@%u: comando %02x desconocido\n", Filename.c_str(), number,
                             static_cast<unsigned>(CommandCode(line)));
        return false;
      case ANSWER_NOT_WRITTEN: return NotWritten(document);
    }
  }
}

template <class Text, class Document>
std::string ConvertFrom(Formats format, const std::string& Filename, std::string& RootTag) {
  DocumentReader file(Filename.c_str(), HEARD);
  if (!file.OK()) return "";
  Text text(&file);
  Document reader(text);
  const std::string converted = ConvertFromFormat(reader, Filename, Files[format].Command, RootTag);
  // The readers take the end of what the file gave for the end of the document.
  if (converted.empty()) file.Stopped();
  return converted;
}

// The document is written whole under another name and then takes its own, so that it is never
// seen half written: a failure or an end from outside leaves an earlier document as it was.
template <class Text, class Document>
std::string ConvertTo(Formats format, const std::string& Filename, const std::string& RootTag) {
  const char* name = Files[format].Document;
  TemporaryFile partial(Files[format].Partial);
  {
    Sorn::Driver::EncodedFileWriter file(partial.Name());
    if (!file.OK()) {
      NotWritten(name);
      return "";
    }
    Text text(&file);
    Document writer(text);
    // Closing the root writes the document out.
    if (!ConvertToFormat(Filename, writer, RootTag, name)) return "";
  }
  if (partial.RenameTo(name)) return name;
  NotWritten(name);
  return "";
}

}  // namespace

Formats FormatOf(const std::string& Filename) {
  const std::string lowered = Sorn::ASCII::LowerCase(Filename);
  for (const Formats format : {XML, JSON})
    if (lowered.find(Files[format].Word) != std::string::npos) return format;
  return PACKET;
}

const char* CommandFilename(Formats format) { return Files[format].Command; }
const char* AnswerDocument(Formats format) { return Files[format].Document; }
const char* PartialDocument(Formats format) { return Files[format].Partial; }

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
