#include "state.h"

namespace VexaTest {

ConsoleState& State() {
  static ConsoleState state;
  return state;
}

void LoadCatalogue() {
  auto& groups = State().CommandsByGroup;
  if (groups.empty()) groups = Vexa::Test::GetGroupsOfCommands();
}

}  // namespace VexaTest
