// Builds the catalogue records from the constant rows of the nine groups.
#include <vexa/test_structures.h>

#include "catalogue_tables.h"

namespace Vexa::Test {
namespace {

using namespace Tables;

// Bit i of the mask stands for EngineNames[i]. A mask of 0 gives an empty set, which the header
// reads as every engine.
VersionSet MakeVersions(Engines engines) {
  VersionSet versions;
  for (unsigned i = 0; i < EngineCount; ++i)
    if (engines & (1u << i)) versions.insert(versions.end(), EngineNames[i]);
  return versions;
}

FieldIn MakeFieldIn(const FieldInRow& row) {
  FieldIn in;
  in.Order = row.Order;
  in.Name = row.Name;
  in.Description = row.Description;
  in.Default = row.Default;
  in.Example = row.Example;
  in.Range = row.Range;
  in.Type = row.Type;
  // Each Option gets its own VersionSet built from the shared row. Fields using the same list
  // therefore hold equal but separate copies, and OptionList::None gives none.
  const std::span<const OptionRow> options = OptionsOf(row.Options);
  in.Options.reserve(options.size());
  for (const OptionRow& o : options)
    in.Options.push_back(Option{o.Name, o.Description, MakeVersions(o.Versions)});
  in.Protocol = row.Protocol;
  return in;
}

FieldOut MakeFieldOut(const FieldOutRow& row) {
  FieldOut out;
  out.Order = row.Order;
  out.Name = row.Name;
  out.Description = row.Description;
  out.Protocol = row.Protocol;
  out.ConditionField = 0;  // every layout is chosen by answer field 0
  out.ConditionValue = row.ConditionValue;
  return out;
}

Command MakeCommand(const CommandRow& row) {
  Command cmd;
  cmd.Name = row.Name;
  cmd.Description = row.Description;
  cmd.Versions = MakeVersions(row.Versions);
  cmd.FieldsIn.reserve(row.FieldsIn.size());
  for (const FieldInRow& in : row.FieldsIn) cmd.FieldsIn.push_back(MakeFieldIn(in));
  cmd.FieldsOut.reserve(row.FieldsOut.size());
  for (const FieldOutRow& out : row.FieldsOut) cmd.FieldsOut.push_back(MakeFieldOut(out));
  return cmd;
}

using GroupSource = GroupTable (*)();
// The menu order comes from the map's byte sort of group names, not from this array. The array
// order only settles command order when two sources return the same group name.
constexpr GroupSource Groups[] = {Comprobantes, Bajadas,       Cierres,  Consultas, Configuracion,
                                  DatosFiscales, DatosAdicionales, Etcetera, Ecr};

}  // namespace

GroupsOfCommands GetGroupsOfCommands() {
  GroupsOfCommands cmds;
  for (const GroupSource source : Groups) {
    const GroupTable group = source();
    // operator[] creates the group on first use and returns the existing one later. That is why
    // the reserve adds to the commands already there.
    std::vector<Command>& list = cmds[group.Name];
    list.reserve(list.size() + group.Commands.size());
    for (const CommandRow& row : group.Commands) list.push_back(MakeCommand(row));
  }
  return cmds;
}

}  // namespace Vexa::Test
