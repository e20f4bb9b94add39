#include "report.h"

#include <sorn/console.h>
#include <sorn/cp437.h>
#include <sorn/error.h>

#include "state.h"

namespace VexaTest {

void Error() {
  const Sorn::Error::ErrInfo& e = Sorn::Error::GetLastError();
  // The context may hold outside text, such as the printer's own description of an error.
  Sorn::Console::Print(Sorn::Console::Visible(std::string(e.Description) + ": " + e.Context) + "\n");
}

bool AmbiguousName() { return Sorn::Error::GetLastError().Error == Sorn::Error::IO_AMBIGUOUS_NAME; }

void SequenceOutcome(const std::string& Filename, bool ok) {
  if (ok)
    Sorn::Console::Print("Secuencia en \"%s\" ejecutada con éxito %s.\n"_cp437, Filename.c_str(),
                         State().ThereWereErrors ? "parcial (hubo errores)" : "total");
  else
    Sorn::Console::Print("Error ejecutando secuencia en \"%s\".\n", Filename.c_str());
}

}  // namespace VexaTest
