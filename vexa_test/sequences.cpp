#include "sequences.h"

#include <cstdint>
#include <deque>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include <sorn/console.h>
#include <sorn/cp437.h>
#include <sorn/error.h>
#include <sorn/file_system.h>
#include <sorn/system.h>
#include <vexa_test/include_path.h>
#include <vexa_test/line_format.h>
#include <vexa_test/sequence_line.h>

#include "field_entry.h"
#include "report.h"
#include "requests.h"
#include "state.h"
#include "text_files.h"
#include "waiting.h"

namespace VexaTest {

namespace {

// A file including itself, directly or through others, would nest without end.
constexpr std::size_t MAX_INCLUDE_DEPTH = 32;

// The last command line that a run sent or tried to send. It becomes the last command when the
// run ends or an include starts: one copy per run rather than one per command.
struct Sent {
  const Command* Entry = nullptr;
  std::string Line;  // a copy: the line itself may be gone by then
};

void Remember(Sent& last) {
  if (last.Entry == nullptr) return;
  CommandAndFields& remembered = State().LastCommand;
  remembered.Command = *last.Entry;
  remembered.Fields.Reset();
  FromString(last.Line, remembered.Fields);
  last.Entry = nullptr;
}

bool Include(const ExecutionLevel& Level, const SequenceLine& line) {
  const std::string name = IncludePath(Level.Filename, line.Text);
  const std::list<ExecutionLevel>& levels = State().Run.SequenceLevels;
  if (levels.size() >= MAX_INCLUDE_DEPTH) {
    Sorn::Console::Print("%s@%u: Inclusión de \"%s\" excede %u niveles de anidamiento.\n"_cp437,
                         Level.Filename.c_str(), line.Number, name.c_str(), static_cast<unsigned>(MAX_INCLUDE_DEPTH));
    return false;
  }
  for (const ExecutionLevel& running : levels) {
    if (Sorn::FileSystem::same_file(running.Filename.c_str(), name.c_str(), Sorn::FileSystem::PRIMARY)) {
      Sorn::Console::Print("%s@%u: Inclusión recursiva de \"%s\".\n"_cp437, Level.Filename.c_str(), line.Number,
                           name.c_str());
      return false;
    }
  }
  Sorn::Console::Print("*** Ejecución de archivo incluido \"%s\" ***\n"_cp437, name.c_str());
  if (!ReadMacro(name, false)) return false;
  Sorn::Console::Print("*** Inclusión de archivo \"%s\" finalizada con éxito ***\n"_cp437, name.c_str());
  return true;
}

bool CommandLine(const ExecutionLevel& Level, const SequenceLine& line, Sent& last) {
  ConsoleState& s = State();
  const char* file = Level.Filename.c_str();
  const Command* command = GetCommand(line.Code);
  if (command == nullptr) {
    Sorn::Console::Print("%s@%u: comando %02x desconocido\n", file, line.Number, static_cast<unsigned>(line.Code));
    return false;
  }
  Vexa::TrelkDataContainer& Fields = s.Run.SequenceFields;
  Fields.Reset();
  if (!FromString(line.Text, Fields)) {
    Sorn::Console::Print("%s@%u: ", file, line.Number);
    Error();
    return false;
  }
  if (!DoCommandFields(*command, Fields, false)) {
    Sorn::Console::Print("%s@%u: error interpretando campos en comando %s\n", file, line.Number,
                         command->Name.c_str());
    return false;
  }
  last.Entry = command;
  last.Line = line.Text;
  if (Execute(*command, Fields, 0)) return true;
  s.ThereWereErrors = true;
  if (s.IgnoreErrors) {
    Sorn::Console::Print("%s@%u: secuencia con error en comando %s; se ignoran errores.\n", file, line.Number,
                         command->Name.c_str());
    return true;
  }
  Sorn::Console::Print("%s@%u: secuencia se detiene por error en comando %s\n", file, line.Number,
                       command->Name.c_str());
  return false;
}

// Adds what keeping the line costs, its text counted with the record that holds it, to kept;
// false, with the message printed, past the bound.
bool Affordable(const ExecutionLevel& Level, const SequenceLine& line, std::size_t& kept) {
  static constexpr std::size_t SHORT_TEXT = std::string().capacity();  // held inside the record
  kept += sizeof(SequenceLine) + (line.Text.size() > SHORT_TEXT ? line.Text.size() + 1 : 0);
  if (kept <= MAX_KEPT) return true;
  Sorn::Console::Print("%s@%u: las líneas que la secuencia guarda en memoria superan %u MiB.\n"_cp437,
                       Level.Filename.c_str(), line.Number, static_cast<unsigned>(MAX_KEPT >> 20));
  return false;
}

// True, with the message of a run stopped by the operator, when Escape or a hang-up ended a reading.
bool Cancelled() {
  if (Sorn::Error::GetLastError().Error != Sorn::Error::IO_ABORTED) return false;
  Sorn::Console::Print("Secuencia cancelada por el usuario.\n");
  return true;
}

// The message for a line that the file cannot give.
void ReadFailed(const ExecutionLevel& Level, LineReader::Result result, std::uint32_t number) {
  const char* file = Level.Filename.c_str();
  if (result == LineReader::TOO_LONG) {
    Sorn::Console::Print("%s@%u: línea de más de %u caracteres.\n"_cp437, file, number,
                         static_cast<unsigned>(LineReader::MAX_LINE));
  } else if (!Cancelled()) {
    Sorn::Console::Print("%s@%u: error leyendo el archivo de secuencia: ", file, number);
    Error();
  }
}

// The line at position current, kept or read now; current moves back to 0 when the lines before
// it are dropped. Null at the end of the file, and, with failed set and the message printed, when
// the file cannot be read.
const SequenceLine* LineAt(ExecutionLevel& Level, std::size_t& current, bool& failed) {
  if (current < Level.Lines.size()) return &Level.Lines[current];
  if (!Level.Reading) return nullptr;
  if (Level.Loop.empty()) {
    // No loop goes back to them.
    Level.Lines.clear();
    Level.Kept = 0;
    current = 0;
  }
  std::string& text = State().Run.SequenceText;
  do {
    const LineReader::Result result = Level.Reader.Next(text);
    if (result != LineReader::LINE) {
      Level.Reading = false;
      failed = result != LineReader::END;
      if (failed) ReadFailed(Level, result, Level.Parser.LineNumber + 1);
      return nullptr;
    }
    ParseSequenceLine(text, Level.Parser, Level.Read);
  } while (Level.Read.Kind == SequenceLine::COMMENT);
  if (Level.Loop.empty() && Level.Read.Kind != SequenceLine::BEGIN_LOOP) return &Level.Read;
  // The first reading found the loop affordable; the file may have changed since.
  if (!Affordable(Level, Level.Read, Level.Kept)) {
    Level.Reading = false;
    failed = true;
    return nullptr;
  }
  Level.Lines.push_back(Level.Read);
  return &Level.Lines.back();
}

// Runs the lines from the first; false when one stops the run.
bool RunLines(ExecutionLevel& Level, Sent& last) {
  const char* file = Level.Filename.c_str();
  for (std::size_t current = 0;; ++current) {
    if (EscapePressed()) {
      Sorn::Console::Print("Secuencia cancelada por el usuario.\n");
      return false;
    }
    bool failed = false;
    const SequenceLine* next = LineAt(Level, current, failed);
    if (next == nullptr) return !failed;
    const SequenceLine& line = *next;
    switch (line.Kind) {
      case SequenceLine::COMMENT: break;
      case SequenceLine::COMMAND:
        if (!CommandLine(Level, line, last)) return false;
        break;
      case SequenceLine::ERROR: Sorn::Console::Print("%s@%u: %s\n", file, line.Number, line.Text.c_str()); return false;
      case SequenceLine::ABORT:
        Sorn::Console::Print("%s@%u: Detención programática de ejecución.\n"_cp437, file, line.Number);
        return false;
      case SequenceLine::INCLUDE:
        Remember(last);
        if (!Include(Level, line)) return false;
        break;
      case SequenceLine::SLEEP: Sorn::System::Sleep(line.Count); break;
      case SequenceLine::PAUSE:
        Sorn::Console::Print("Presione una tecla para continuar la reproducción...\n"_cp437);
        WaitForAnyKey();
        break;
      case SequenceLine::BEGIN_LOOP: Level.Loop.push_back(LoopInformation{current, 0}); break;
      case SequenceLine::END_LOOP: {
        // The parser has matched every "endloop" with its "beginloop".
        LoopInformation& loop = Level.Loop.back();
        ++loop.Iteration;
        Sorn::Console::Print("*** Iteración %u/%u OK ***\n"_cp437, loop.Iteration, line.Count);
        if (loop.Iteration == line.Count) {
          Sorn::Console::Print("*** %u iteraciones ejecutadas correctamente ***\n", line.Count);
          Level.Loop.pop_back();
        } else {
          current = loop.StartLine;
        }
        break;
      }
    }
  }
}

bool Execute(ExecutionLevel& Level) {
  Sent last;
  const bool rc = RunLines(Level, last);
  Remember(last);
  return rc;
}

// Reads the file through once before any line runs, so that a line too long, a read error or a
// loop too long to keep stops it before anything runs; then rewinds it for the run. A file that
// cannot be read twice (a pipe, a device), or one asked to be kept whole, keeps its lines from this
// reading instead, and is let go.
bool OpenLines(ExecutionLevel& Level, bool whole) {
  LineReader& reader = Level.Reader;
  if (!reader.Open(Level.Filename, HEARD)) {
    if (AmbiguousName()) {
      Sorn::Console::Print("Archivo de secuencia \"%s\": ", Level.Filename.c_str());
      Error();
    } else {
      Sorn::Console::Print("Archivo de secuencia \"%s\" no encontrado.\n", Level.Filename.c_str());
    }
    return false;
  }
  const bool keep = whole || !reader.Rewind();
  std::string& text = State().Run.SequenceText;
  SequenceParser parser;
  SequenceLine& line = Level.Read;
  std::size_t loop = 0;  // what the run will keep of the loop being read
  for (;;) {
    const LineReader::Result result = reader.Next(text);
    if (result == LineReader::END) break;
    if (result != LineReader::LINE) {
      ReadFailed(Level, result, parser.LineNumber + 1);
      return false;
    }
    const bool inLoop = parser.OpenLoops > 0;
    ParseSequenceLine(text, parser, line);
    if (line.Kind == SequenceLine::COMMENT) continue;
    if (keep) {
      if (!Affordable(Level, line, Level.Kept)) return false;
      Level.Lines.push_back(line);
    } else if (inLoop || line.Kind == SequenceLine::BEGIN_LOOP) {
      if (!Affordable(Level, line, loop)) return false;
    } else {
      loop = 0;
    }
  }
  Level.Reading = !keep;
  if (keep) reader.Close();
  if (keep || reader.Rewind()) return true;
  ReadFailed(Level, LineReader::FAILED, 1);
  return false;
}

// True, with a message, when the file is one that its own run writes: it would be replaced or
// emptied before it is read.
bool Refused(const std::string& Filename, const char* written, const char* what) {
  if (!Sorn::FileSystem::same_file(Filename.c_str(), written, Sorn::FileSystem::PRIMARY)) return false;
  Sorn::Console::Print("El archivo de secuencia no puede llamarse \"%s\": es %s.\n"_cp437, written, what);
  return true;
}

// True, with a message, when the file that the run's answers go to is there and is no regular
// file: a pipe would hold the run for ever, a device or a folder would not keep them.
bool NotRegular(const char* answers) {
  if (!Sorn::FileSystem::isspecial(answers, Sorn::FileSystem::PRIMARY)) return false;
  Sorn::Console::Print("No se pueden guardar las respuestas en \"%s\": no es un archivo regular.\n", answers);
  return true;
}

bool DoReadMacro(std::string& Filename, bool WithAnswer, ExecutionLevel& Level) {
  ConsoleState& s = State();
  const Formats format = FormatOf(Filename);
  const char* answers = "el archivo de respuestas";
  const char* temporary = "el archivo temporal de la conversión"_cp437;
  if ((WithAnswer && Refused(Filename, AnswerFilename, answers)) ||
      (format != PACKET && Refused(Filename, CommandFilename(format), temporary)) ||
      (format != PACKET && WithAnswer &&
       (Refused(Filename, AnswerDocument(format), answers) || Refused(Filename, PartialDocument(format), temporary))))
    return false;
  if (WithAnswer && (NotRegular(AnswerFilename) || (format != PACKET && NotRegular(AnswerDocument(format)))))
    return false;

  // The temporary sequence goes with the run, or when the program is ended from outside; a
  // conversion that fails keeps it with the lines converted before the failure, unless the
  // operator stopped it.
  std::optional<TemporaryFile> commands;
  if (format != PACKET) commands.emplace(CommandFilename(format));
  std::string rootTag;
  if (format == XML) Filename = ConvertFromXML(Filename, rootTag);
  if (format == JSON) Filename = ConvertFromJSON(Filename, rootTag);
  if (Filename.empty()) {
    if (!Cancelled()) {
      Error();
      commands->Keep();
    }
    return false;
  }
  if (WithAnswer) {
    s.AnswerFileFailed = false;
    if (!s.AnswerFile.Create(AnswerFilename)) {
      Sorn::Console::Print("No se pudo abrir \"%s\"\n", AnswerFilename);
      return false;
    }
  }
  Level.Filename = Filename;
  // A request's lines are all read before the first runs, and its temporary file let go: it can
  // then be removed whenever the run ends (Windows removes no file held open).
  if (!OpenLines(Level, format != PACKET)) {
    Level.Reader.Close();
    return false;
  }

  const bool unattended = s.Unattended;
  s.Unattended = true;
  bool rc = Execute(Level);
  s.Unattended = unattended;
  // The run is over: the file is let go, so that a request's temporary file can be removed.
  Level.Reader.Close();
  if (WithAnswer && s.AnswerFileFailed) rc = false;

  std::string finalAnswerFilename = AnswerFilename;
  if (format != PACKET && WithAnswer) {
    const std::string converted =
        format == XML ? ConvertToXML(AnswerFilename, rootTag) : ConvertToJSON(AnswerFilename, rootTag);
    if (converted.empty()) {
      // The raw answers stay where they are.
      rc = false;
    } else {
      finalAnswerFilename = converted;
      s.AnswerFile.Close();
      Sorn::FileSystem::remove(AnswerFilename, Sorn::FileSystem::PRIMARY);
    }
  }
  if (WithAnswer && !s.AnswerFileFailed)
    Sorn::Console::Print("Respuesta almacenada en el archivo \"%s\".\n", finalAnswerFilename.c_str());
  return rc;
}

}  // namespace

bool ReadMacro(const std::string& Filename, bool WithAnswer) {
  std::string name = Filename;
  std::list<ExecutionLevel>& levels = State().Run.SequenceLevels;
  levels.emplace_back(name);
  const bool rc = DoReadMacro(name, WithAnswer, levels.back());
  levels.pop_back();
  return rc;
}

}  // namespace VexaTest
