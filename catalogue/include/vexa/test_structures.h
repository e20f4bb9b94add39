// The test catalogue: every printer command an operator can choose, grouped for the menu, with
// its input fields (prompts, hints, defaults, ranges, selectable values), its answer fields and
// the engine versions and protocol levels on which each of them exists.
//
// Commands are named by their text name in the command model, fields by their number there.
// All texts are in the local character set. The records are plain values: copying a Command
// copies its fields and options.
#pragma once

#include <vexa/data_container.h>  // Vexa::Types

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Vexa::Test {

// Engine versions such as "6.61A", iterated in ascending byte order; empty means every engine.
using VersionSet = std::set<std::string>;

// One selectable value of an ENUM or BITFIELD input field.
struct Option {
  std::string Name;         // enumerator (or bit) name; empty for an unnamed bit
  std::string Description;  // empty for an unnamed bit
  VersionSet Versions;      // engines on which the value is offered

  bool operator==(const Option&) const = default;
};

// One input field of a command.
struct FieldIn {
  std::uint32_t Order = 0;  // field number in the command model and in the container
  std::string Name;
  std::string Description;  // the prompt
  std::string Default;      // shown in brackets; never put into the container by the catalogue
  std::string Example;
  std::string Range;        // set on INTEGER and REAL fields only
  Vexa::Types Type = Vexa::Types::UNKNOWN;
  std::vector<Option> Options;  // not empty exactly on ENUM and BITFIELD fields
  std::uint32_t Protocol = 0;   // lowest printer protocol level at which the field exists

  bool operator==(const FieldIn&) const = default;
};

// One answer field of a command.
struct FieldOut {
  std::uint32_t Order = 0;  // field number in the answer container
  std::string Name;
  std::string Description;  // the label
  std::uint32_t Protocol = 0;
  // When ConditionValue is set, the field belongs to one answer layout: it applies only when the
  // symbolic text of answer field ConditionField equals ConditionValue exactly.
  std::uint32_t ConditionField = 0;
  std::string ConditionValue;

  bool operator==(const FieldOut&) const = default;
};

// One command of the catalogue.
struct Command {
  std::string Name;         // text name in the command model, such as "ConsultarEstado"
  std::string Description;  // the menu text
  std::vector<FieldIn> FieldsIn;    // ascending Order
  std::vector<FieldOut> FieldsOut;  // display order: unconditioned fields, then each layout
  VersionSet Versions;              // engines on which the command is offered

  bool operator==(const Command&) const = default;
};

// Group name -> the group's commands in catalogue order. Groups sort by byte comparison of their
// names, which is the order in which the menu shows them.
using GroupsOfCommands = std::map<std::string, std::vector<Command>>;

// Builds the whole catalogue anew on every call; two calls share nothing. Callers keep the
// result rather than calling this for each lookup.
GroupsOfCommands GetGroupsOfCommands();

}  // namespace Vexa::Test
