/*
 * Keeps the console's one state object and builds a table from command code to catalogue entry, so
 * that GetCommand is a single array look-up.
 */
#include "state.h"

#include <vexa/argentina/comandos_fiscales_RG3561.h>

namespace VexaTest {

ConsoleState& State() {
  static ConsoleState state;
  return state;
}

void FetchCatalogue() {
  ConsoleState& s = State();
  s.CommandsByGroup = Vexa::Test::GetGroupsOfCommands();
  s.CommandsByCode.fill(nullptr);
  for (const auto& [group, commands] : s.CommandsByGroup) {
    for (const Command& command : commands) {
      Vexa::Argentina::RG3561::Comandos code;
      if (!Vexa::Argentina::RG3561::FromString(command.Name.c_str(), code)) continue;
      const Command*& entry = s.CommandsByCode[static_cast<unsigned char>(code)];
      if (entry == nullptr) entry = &command;
    }
  }
}

void LoadCatalogue() {
  if (State().CommandsByGroup.empty()) FetchCatalogue();
}

const Command* GetCommand(unsigned char CmdOp) { return State().CommandsByCode[CmdOp]; }

}  // namespace VexaTest
