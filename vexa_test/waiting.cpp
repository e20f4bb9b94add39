/*
 * Sends printer commands, follows the printer's waiting state, and watches the keyboard for Escape
 * at a limited rate. Execute sends once through DoExecute, then repeats the catalogue's
 * waiting-state query for as long as the answers report that state, either on a timer or after
 * each key. EscapePressed is shared by Execute, the read listener HEARD and EventHandler, and
 * keeps its last-look time in the run context, so all of them share one rate limit.
 */
#include "waiting.h"

#include <optional>

#include <sorn/console.h>
#include <sorn/cp437.h>
#include <sorn/system.h>
#include <vexa/argentina/comandos_fiscales_RG3561.h>
#include <vexa/argentina/impresora_fiscal.h>

#include "execution.h"

namespace VexaTest {

namespace {

constexpr std::uint32_t POLLING_PERIOD = 500;

}  // namespace

bool EscapePressed() {
  std::optional<Sorn::System::TimeMark>& lastLook = State().Run.LastLook;
  // Within 2 ms of the last look this answers false without a system call; when no look has been
  // made yet, it always looks.
  if (lastLook && Sorn::System::ElapsedMilliSecs(*lastLook) < KEY_POLL_INTERVAL) return false;
  lastLook = Sorn::System::MarkTime();
  if (!Sorn::Console::KeyPressed()) return false;
  char c = 0;
  // A key other than Escape is read here and dropped.
  return Sorn::Console::GetKey(c) == Sorn::Console::ESCAPE;
}

const ReadListener HEARD{EscapePressed, KEY_POLL_INTERVAL};

void WaitForAnyKey() {
  Sorn::Console::WaitAnyKey();
  // The key may have been the end of the input (a hang-up), which the next look must see.
  State().Run.LastLook.reset();
}

bool Execute(const Command& Command, const Vexa::TrelkDataContainer& Fields, unsigned Repetition) {
  bool InBusyState = false;
  if (!DoExecute(Command, Fields, InBusyState)) return false;

  bool& LastWasUnattended = State().Run.LastWasUnattended;
  bool TemporarilyUnattended;
  // A new series starts attended; later runs take over the automatic mode an earlier run chose.
  if (Repetition == 0) {
    LastWasUnattended = false;
    TemporarilyUnattended = false;
  } else {
    TemporarilyUnattended = LastWasUnattended;
  }

  while (InBusyState) {
    // In automatic mode each query waits 500 ms, then checks for Escape.
    if (State().Unattended || TemporarilyUnattended) {
      Sorn::System::Sleep(POLLING_PERIOD);
      if (EscapePressed()) {
        Sorn::Console::Print("Verificación de persistencia de estado de espera cancelada por el usuario.\n"_cp437);
        return false;
      }
    } else {
      Sorn::Console::Print(
          "\nPresione una tecla para verificar manualmente si el estado de espera persiste, o \"A\" para pasar a "
          "modo automático.\n"_cp437);
      char c = 0;
      const Sorn::Console::KeyClass key = Sorn::Console::GetKey(c);
      if (key == Sorn::Console::ESCAPE) {
        Sorn::Console::Print("Operación cancelada por el usuario.\n"_cp437);
        return false;
      }
      // Any other key just runs one more query.
      if (key == Sorn::Console::REGULAR_KEY && (c == 'A' || c == 'a')) {
        TemporarilyUnattended = true;
        LastWasUnattended = true;
      }
    }

    const Vexa::TrelkDataContainer QueryBusyState(Vexa::Argentina::RG3561::CMD_CONSULTAR_ESTADO_ESPERA);
    // This is null when the catalogue has no command of that name, or when it has not been
    // fetched, since only FetchCatalogue fills the code table.
    const VexaTest::Command* BusyState = GetCommand(Vexa::Argentina::RG3561::CMD_CONSULTAR_ESTADO_ESPERA);
    if (BusyState == nullptr) {
      Sorn::Console::Print("Error obteniendo comando de consulta de estado de espera.\n");
      return false;
    }
    // DoExecute sets InBusyState from the query's answer, and the loop ends once the answer no
    // longer reports the waiting state.
    if (!DoExecute(*BusyState, QueryBusyState, InBusyState)) return false;
  }
  return true;
}

void EventHandler(Vexa::CommunicationsProtocol::Events e) {
  const char* progress = nullptr;
  switch (e) {
    case Vexa::CommunicationsProtocol::OUT_OF_PAPER: progress = " Falta papel..."; break;
    case Vexa::CommunicationsProtocol::BUSY: progress = " Impresora ocupada..."; break;
    case Vexa::CommunicationsProtocol::RETRYING: progress = " Reintentando envío..."_cp437; break;
    default: break;
  }
  if (progress != nullptr) Sorn::Console::Print("%s", progress);
  // Escape aborts through Impresora, which must be set before any command is sent.
  if (EscapePressed()) {
    Sorn::Console::Print("\n[Cancelación de usuario detectada]\n"_cp437);
    State().Impresora->Abort();
  }
  // The printer is being awaited: what was printed (progress, the cancellation) shows now, not
  // after the wait. Otherwise nothing is waiting: the command went out after what came before it.
  Sorn::Console::FlushOutput();
}

}  // namespace VexaTest
