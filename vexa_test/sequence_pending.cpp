#include <sorn/error.h>

#include "sequences.h"
#include "state.h"

namespace VexaTest {

std::string ToString(const Vexa::TrelkDataContainer& Fields) {
  std::string line(1, static_cast<char>(Fields.Command));
  for (unsigned i = 0; i < Fields.GetNumberOfFields(); ++i) {
    line += FS;
    line += Fields.GetField(i);
  }
  return line;
}

// Sequence files are not read yet: every run fails, and the caller reports it.
bool ReadMacro(const std::string& Filename, bool) {
  return Sorn::Error::SetWithContext(Sorn::Error::IO_NOT_IMPLEMENTED, "%s", Filename.c_str());
}

}  // namespace VexaTest
