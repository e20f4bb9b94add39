#include "repetition.h"

#include <cstdint>
#include <memory>
#include <string>

#include <sorn/ascii.h>
#include <sorn/console.h>
#include <sorn/cp437.h>
#include <sorn/debug.h>
#include <sorn/debug_modules.h>
#include <sorn/debug_transports.h>
#include <sorn/history.h>

#include <vexa_test/key_filters.h>

#include "field_entry.h"
#include "menu.h"
#include "report.h"
#include "state.h"
#include "waiting.h"

namespace VexaTest {

void RepeatLast() {
  ConsoleState& s = State();
  if (s.LastCommand.Command.Name.empty()) {
    Sorn::Console::Print("No hay último comando recordado"_cp437);
    return;
  }
  std::string howMany;
  if (!Sorn::Console::ReadLine(howMany, "Repeticiones: ", IntegerKeyHandler)) return;
  std::uint32_t n = Sorn::ASCII::FromDecimalUnsigned(howMany.c_str());
  if (n == 0) n = 1;
  // The sends below replace the last command; the repetitions keep to this one.
  const Command command = s.LastCommand.Command;
  Vexa::TrelkDataContainer fields = s.LastCommand.Fields;
  if (!DoCommandFields(command, fields, false)) return;
  for (std::uint32_t i = 0; i < n; ++i) {
    if (n > 1) Sorn::Console::Print("\n*** Repetición %u/%u ***"_cp437, i + 1, n);
    if (!Execute(command, fields, i)) {
      Sorn::Console::Print("Repeticiones canceladas por error en iteración %u."_cp437, i + 1);
      return;
    }
  }
  if (n > 1) Sorn::Console::Print("\n%u repeticiones ejecutadas con éxito.\n"_cp437, n);
}

void Log() {
  SetChooseFileOptions();
  std::string filename;
  if (!Sorn::Console::ReadLine(filename, "Archivo: ", Sorn::Console::History::KeyHandler)) return;
  std::unique_ptr<Sorn::Debug::TransportFile>& file = State().Run.LogFile;
  if (!file) file = std::make_unique<Sorn::Debug::TransportFile>("");
  // A file the log cannot write, or a name it cannot hold whole, changes nothing: the log set
  // before keeps its lines, and no file is written under a cut name.
  if (!file->ChangeToWritable(filename.c_str())) {
    Sorn::Console::Print("No se pueden registrar las operaciones en \"%s\": ", filename.c_str());
    Error();
    return;
  }
  if (Sorn::Debug::Control::GetCurrentTransport() != file.get()) Sorn::Debug::Control::SetCurrentTransport(file.get());
  Sorn::Debug::Control::EnableAllModules();
  Sorn::Debug::Control::DisableModule(Sorn::Debug::SYSTEM);
  Sorn::Console::Print("Las operaciones serán registradas en el archivo \"%s\".\n"_cp437, filename.c_str());
}

}  // namespace VexaTest
