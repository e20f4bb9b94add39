// Field entry: a catalogue command becomes a filled command container, one prompt per input field
// that the printer's protocol level allows, each prompt with a hint of the expected form, the
// field's default, completion from its option names and its own history. The listing mode prints
// the fields a container already holds.
#pragma once

#include <list>
#include <string>
#include <vector>

#include <sorn/console.h>
#include <sorn/history.h>
#include <vexa/data_container.h>

#include "state.h"

namespace VexaTest {

// Get: asks for every field into a new container of the command's code; false when the command
// name is unknown or a prompt was left with Escape. Otherwise lists the fields of Fields.
bool DoCommandFields(const Command& c, Vexa::TrelkDataContainer& Fields, bool Get);

// Line-editor settings for the kinds of field.
void SetRegularFieldOptions();
void SetEnumOptions();
void SetBitFieldsOptions();

// The option names of the field being asked, whatever has been typed.
std::list<std::string> EnumCompletionFunction(const Sorn::Console::History::Parameters& parameters,
                                              const std::vector<std::string>& argv);

}  // namespace VexaTest
