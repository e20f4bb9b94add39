/*
 * Records menu commands into a sequence file and plays such files back. BeginEndMacro toggles
 * InMacro in the shared state; while it is set the menu appends each chosen command to
 * MacroCommands instead of sending it, and the next call writes them to a file. PlayMacro runs a
 * sequence file a chosen number of times.
 */
#include "recording.h"

#include <cstdint>
#include <string>

#include <sorn/ascii.h>
#include <sorn/console.h>
#include <sorn/cp437.h>
#include <sorn/history.h>

#include <vexa_test/key_filters.h>

#include "menu.h"
#include "report.h"
#include "sequences.h"
#include "state.h"
#include "text_files.h"

namespace VexaTest {

void BeginEndMacro() {
  ConsoleState& s = State();
  if (!s.InMacro) {
    Sorn::Console::Print("Secuencia abierta. Presione una tecla para comenzar a ingresar comandos.\n");
    Sorn::Console::WaitAnyKey();
    s.InMacro = true;
    s.MacroCommands.clear();
    return;
  }
  // Recording ends before any prompt, so an empty, discarded or unwritable sequence still leaves
  // recording off.
  s.InMacro = false;
  if (s.MacroCommands.empty()) {
    Sorn::Console::Print("Secuencia vacía.\n"_cp437);
    return;
  }
  SetChooseFileOptions();
  std::string name;
  if (!Sorn::Console::ReadLine(name, "Archivo: ", Sorn::Console::History::KeyHandler)) {
    Sorn::Console::Print("Secuencia descartada.\n");
    return;
  }
  // The file is opened without waiting: a FIFO nobody reads is refused with the reason, where the
  // menu would freeze, deaf to Escape.
  LineWriter out;
  bool written = out.Create(name);
  // After the first failed write the && skips the rest, and the failure is reported once.
  for (const std::string& line : s.MacroCommands) written = written && out.Write(line);
  if (!written || !out.Close()) {
    Sorn::Console::Print("No se pudo abrir \"%s\": ", name.c_str());
    Error();
    return;
  }
  Sorn::Console::Print("Secuencia grabada en \"%s\".\n", name.c_str());
}

void PlayMacro() {
  ConsoleState& s = State();
  SetChooseFileOptions();
  std::string filename;
  if (!Sorn::Console::ReadLine(filename, "Archivo: ", Sorn::Console::History::KeyHandler)) return;
  std::string howMany;
  if (!Sorn::Console::ReadLine(howMany, "Repeticiones: ", IntegerKeyHandler)) return;
  std::uint32_t n = Sorn::ASCII::FromDecimalUnsigned(howMany.c_str());
  // An empty or zero count runs once.
  if (n == 0) n = 1;
  std::string ignoreErrors = "S";
  if (!Sorn::Console::ReadLine(ignoreErrors, "Ignorar errores: ")) return;
  s.IgnoreErrors = Sorn::ASCII::FromBool(ignoreErrors.c_str());
  // ThereWereErrors starts clear so the reports below reflect only this play.
  s.ThereWereErrors = false;

  std::uint32_t failed = 0;
  // Every repetition runs even after one fails: 3 with one failure end with "3 repeticiones: 2 con
  // éxito, 1 con error."
  for (std::uint32_t i = 0; i < n; ++i) {
    if (n > 1) Sorn::Console::Print("\n*** Repetición %u/%u ***"_cp437, i + 1, n);
    const bool ok = ReadMacro(filename, false);
    SequenceOutcome(filename, ok);
    failed += !ok;
  }
  // A failed repetition is never counted as a success.
  if (n > 1) {
    if (failed == 0) {
      Sorn::Console::Print("\n%u repeticiones ejecutadas con éxito%s.\n"_cp437, n,
                           s.ThereWereErrors ? ", aunque hubo errores" : "");
    } else {
      Sorn::Console::Print("\n%u repeticiones: %u con éxito, %u con error.\n"_cp437, n, n - failed, failed);
    }
  }
  // The choice lasts only for this play.
  s.IgnoreErrors = false;
}

}  // namespace VexaTest
