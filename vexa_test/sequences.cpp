#include "sequences.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <list>
#include <map>
#include <stack>
#include <string>
#include <system_error>
#include <vector>

#include <sorn/ascii.h>
#include <sorn/console.h>
#include <sorn/cp437.h>
#include <sorn/error.h>
#include <sorn/file_system.h>
#include <sorn/ssplit.h>
#include <sorn/system.h>

#include "execution.h"
#include "field_entry.h"
#include "requests.h"
#include "state.h"
#include "waiting.h"

namespace VexaTest {

namespace {

// A file including itself, directly or through others, would nest without end.
constexpr std::size_t MAX_INCLUDE_DEPTH = 32;

enum Formats { XML = 0, JSON = 1, PACKET = 2 };

using LineMap = std::map<std::uint32_t, std::string>;

struct LoopInformation {
  LineMap::const_iterator StartLine;
  std::uint32_t Iteration = 0;
};

struct ExecutionLevel {
  explicit ExecutionLevel(std::string filename) : Filename(std::move(filename)) {}
  std::string Filename;
  std::stack<LoopInformation, std::vector<LoopInformation>> Loop;
  LineMap Lines;
};

// One level per file being run, outermost first. A list keeps each level in place while the files
// it includes are pushed and popped above it.
std::list<ExecutionLevel>& ExecutionLevels() {
  static std::list<ExecutionLevel> levels;
  return levels;
}

// The same file, however it was named.
std::string Canonical(const std::string& name) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::weakly_canonical(name, ec);
  if (ec) p = std::filesystem::absolute(name, ec).lexically_normal();
  return p.string();
}

// A count of milliseconds: decimal digits only, within 32 bits.
bool ParseMilliseconds(const std::string& text, std::uint32_t& ms) {
  if (text.empty() || text.size() > 10) return false;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value > UINT32_MAX) return false;
  ms = static_cast<std::uint32_t>(value);
  return true;
}

bool FromString(const std::string& s, Vexa::TrelkDataContainer& Fields) {
  const std::vector<std::string> pieces = Sorn::csplit(s, std::string_view(&FS, 1), false);
  if (pieces.empty()) return false;
  Fields.Command = pieces[0].empty() ? 0 : static_cast<unsigned char>(pieces[0][0]);
  for (std::size_t i = 1; i < pieces.size(); ++i) Fields.AddField("%s", pieces[i].c_str());
  return true;
}

std::string ToLower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

bool Unrecognised(const ExecutionLevel& Level, std::uint32_t line, const std::string& text) {
  Sorn::Console::Print("%s@%u: Comando no reconocido: %s.\n", Level.Filename.c_str(), line, text.c_str());
  return false;
}

bool Include(ExecutionLevel& Level, std::uint32_t line, const std::vector<std::string>& words) {
  if (words.size() != 2) {
    Sorn::Console::Print("%s@%u: Inclusión en archivo de secuencia sin nombre de archivo.\n"_cp437,
                         Level.Filename.c_str(), line);
    return false;
  }
  std::string name = words[1];
  if (name[0] != Sorn::FileSystem::slash() && name[0] != '/') {
    const char* dir = Sorn::FileSystem::dirname(Level.Filename.c_str());
    name = std::string(dir != nullptr ? dir : "") + name;
  }
  if (ExecutionLevels().size() >= MAX_INCLUDE_DEPTH) {
    Sorn::Console::Print("%s@%u: Inclusión de \"%s\" excede %u niveles de anidamiento.\n"_cp437,
                         Level.Filename.c_str(), line, name.c_str(), static_cast<unsigned>(MAX_INCLUDE_DEPTH));
    return false;
  }
  const std::string target = Canonical(name);
  for (const ExecutionLevel& running : ExecutionLevels()) {
    if (Canonical(running.Filename) == target) {
      Sorn::Console::Print("%s@%u: Inclusión recursiva de \"%s\".\n"_cp437, Level.Filename.c_str(), line,
                           name.c_str());
      return false;
    }
  }
  Sorn::Console::Print("*** Ejecución de archivo incluido \"%s\" ***\n"_cp437, name.c_str());
  if (!ReadMacro(name, false)) return false;
  Sorn::Console::Print("*** Inclusión de archivo \"%s\" finalizada con éxito ***\n"_cp437, name.c_str());
  return true;
}

// Runs one directive; moves Current on success.
bool Directive(ExecutionLevel& Level, LineMap::const_iterator& Current) {
  const std::uint32_t line = Current->first;
  const std::string text = Current->second.substr(2);
  const std::vector<std::string> words = Sorn::ssplit(text);
  if (words.empty()) return Unrecognised(Level, line, text);
  const std::string word = ToLower(words[0]);

  if (word == "include") {
    if (!Include(Level, line, words)) return false;
  } else if (word == "abort") {
    Sorn::Console::Print("%s@%u: Detención programática de ejecución.\n"_cp437, Level.Filename.c_str(), line);
    return false;
  } else if (word == "sleep") {
    if (words.size() != 2) {
      Sorn::Console::Print("%s@%u: Comando \"sleep\" sin tiempo de espera.\n", Level.Filename.c_str(), line);
      return false;
    }
    std::uint32_t ms = 0;
    if (!ParseMilliseconds(words[1], ms)) {
      Sorn::Console::Print("%s@%u: Comando \"sleep\" con tiempo de espera inválido: %s.\n"_cp437,
                           Level.Filename.c_str(), line, words[1].c_str());
      return false;
    }
    Sorn::System::Sleep(ms);
  } else if (word == "pause") {
    Sorn::Console::Print("Presione una tecla para continuar la reproducción...\n"_cp437);
    Sorn::Console::WaitAnyKey();
  } else if (word == "beginloop") {
    Level.Loop.push(LoopInformation{Current, 0});
  } else if (word == "endloop") {
    if (Level.Loop.empty()) return Unrecognised(Level, line, text);
    const std::uint32_t count = words.size() == 2 ? Sorn::ASCII::FromDecimalUnsigned(words[1].c_str()) : 1;
    LoopInformation& loop = Level.Loop.top();
    ++loop.Iteration;
    Sorn::Console::Print("*** Iteración %u/%u OK ***\n"_cp437, loop.Iteration, count);
    if (loop.Iteration == count) {
      Sorn::Console::Print("*** %u iteraciones ejecutadas correctamente ***\n", count);
      Level.Loop.pop();
    } else {
      Current = loop.StartLine;
    }
  } else {
    return Unrecognised(Level, line, text);
  }
  ++Current;
  return true;
}

bool CommandLine(ExecutionLevel& Level, std::uint32_t line, const std::string& text) {
  ConsoleState& s = State();
  const char* file = Level.Filename.c_str();
  Vexa::TrelkDataContainer Fields(0);
  if (!FromString(text, Fields)) {
    Sorn::Console::Print("%s@%u: error en formato de comando\n", file, line);
    return false;
  }
  Command command;
  if (!GetCommand(static_cast<unsigned char>(Fields.Command), command)) {
    Sorn::Console::Print("%s@%u: comando %02x desconocido\n", file, line,
                         static_cast<unsigned>(static_cast<unsigned char>(Fields.Command)));
    return false;
  }
  if (!DoCommandFields(command, Fields, false)) {
    Sorn::Console::Print("%s@%u: error interpretando campos en comando %s\n", file, line, command.Name.c_str());
    return false;
  }
  if (!VexaTest::Execute(command, Fields, 0)) {
    s.ThereWereErrors = true;
    if (s.IgnoreErrors) {
      Sorn::Console::Print("%s@%u: secuencia con error en comando %s; se ignoran errores.\n", file, line,
                           command.Name.c_str());
      return true;
    }
    Sorn::Console::Print("%s@%u: secuencia se detiene por error en comando %s\n", file, line, command.Name.c_str());
    return false;
  }
  return true;
}

bool Execute(ExecutionLevel& Level) {
  auto current = Level.Lines.cbegin();
  while (current != Level.Lines.cend()) {
    if (EscapePressed()) {
      Sorn::Console::Print("Secuencia cancelada por el usuario.\n");
      return false;
    }
    if (current->second.compare(0, 2, "..") == 0) {
      if (!Directive(Level, current)) return false;
      continue;
    }
    if (!CommandLine(Level, current->first, current->second)) return false;
    ++current;
  }
  return true;
}

// Reads every line of the file into Level; the file is closed on return.
bool ReadLines(ExecutionLevel& Level) {
  std::ifstream in(Level.Filename, std::ios::binary);
  if (!in.is_open()) {
    Sorn::Console::Print("Archivo de secuencia \"%s\" no encontrado.\n", Level.Filename.c_str());
    return false;
  }
  std::string line;
  std::uint32_t number = 0;
  while (std::getline(in, line)) {
    ++number;
    const std::size_t cr = line.find('\r');
    if (cr != std::string::npos) line.erase(cr);
    if (line.empty() || line.compare(0, 2, "//") == 0) continue;
    Level.Lines.emplace(number, line);
  }
  if (in.bad()) {
    Sorn::Console::Print("%s@%u: error leyendo el archivo de secuencia.\n", Level.Filename.c_str(), number + 1);
    return false;
  }
  return true;
}

bool DoReadMacro(std::string& Filename, bool WithAnswer, ExecutionLevel& Level) {
  ConsoleState& s = State();
  Formats format = PACKET;
  std::string rootTag;
  const std::string lowered = ToLower(Filename);
  if (lowered.find("xml") != std::string::npos) {
    format = XML;
    Filename = ConvertFromXML(Filename, rootTag);
  } else if (lowered.find("json") != std::string::npos) {
    format = JSON;
    Filename = ConvertFromJSON(Filename, rootTag);
  }
  if (Filename.empty()) {
    const Sorn::Error::ErrInfo& e = Sorn::Error::GetLastError();
    Sorn::Console::Print("%s: %s\n", e.Description, e.Context);
    return false;
  }
  if (WithAnswer) {
    // Opening the answers file truncates it: it must not be the sequence about to be read.
    if (Canonical(Filename) == Canonical(AnswerFilename)) {
      Sorn::Console::Print("El archivo de secuencia no puede llamarse \"%s\": es el archivo de respuestas.\n",
                           AnswerFilename);
      return false;
    }
    if (s.AnswerFile.is_open()) s.AnswerFile.close();
    s.AnswerFile.open(AnswerFilename, std::ios::binary | std::ios::trunc);
    if (!s.AnswerFile.is_open()) {
      Sorn::Console::Print("No se pudo abrir \"%s\"\n", AnswerFilename);
      return false;
    }
  }
  Level.Filename = Filename;
  if (!ReadLines(Level)) return false;

  const bool unattended = s.Unattended;
  s.Unattended = true;
  bool rc = Execute(Level);
  s.Unattended = unattended;

  std::string finalAnswerFilename = AnswerFilename;
  if (format != PACKET) {
    if (WithAnswer) {
      // What was answered so far is in the answers file; a new run would truncate it anyway.
      s.AnswerFile.flush();
      const std::string converted =
          format == XML ? ConvertToXML(AnswerFilename, rootTag) : ConvertToJSON(AnswerFilename, rootTag);
      if (converted.empty()) {
        // The raw answers stay where they are.
        rc = false;
      } else {
        finalAnswerFilename = converted;
        s.AnswerFile.close();
        Sorn::FileSystem::remove(AnswerFilename, Sorn::FileSystem::PRIMARY);
      }
    }
    Sorn::FileSystem::remove(Filename.c_str(), Sorn::FileSystem::PRIMARY);
  }
  if (WithAnswer)
    Sorn::Console::Print("Respuesta almacenada en el archivo \"%s\".\n", finalAnswerFilename.c_str());
  return rc;
}

}  // namespace

std::string ToString(const Vexa::TrelkDataContainer& Fields) {
  std::string line(1, static_cast<char>(Fields.Command));
  for (unsigned i = 0; i < Fields.GetNumberOfFields(); ++i) {
    line += FS;
    line += Fields.GetField(i);
  }
  return line;
}

bool ReadMacro(const std::string& Filename, bool WithAnswer) {
  std::string name = Filename;
  std::list<ExecutionLevel>& levels = ExecutionLevels();
  levels.emplace_back(name);
  const bool rc = DoReadMacro(name, WithAnswer, levels.back());
  levels.pop_back();
  return rc;
}

}  // namespace VexaTest
