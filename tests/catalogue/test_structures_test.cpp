// The catalogue's records and builder, and the rules that hold over the whole catalogue.
#include <vexa/test_structures.h>

#include <gtest/gtest.h>
#include <sorn/cp437.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue_test_util.h"

namespace {

using namespace CatalogueTest;
using Vexa::Test::FieldOut;
using Vexa::Test::GetGroupsOfCommands;
using Vexa::Test::Option;
using Vexa::Test::VersionSet;

// Builds the catalogue once, on the first call, and gives every test the same instance. Tests that
// change a catalogue call GetGroupsOfCommands themselves, so this shared copy stays as built.
const GroupsOfCommands& Catalogue() {
  static const GroupsOfCommands catalogue = GetGroupsOfCommands();
  return catalogue;
}

// An empty version set means the item is offered to every engine. Otherwise the engine must equal
// a member exactly, so "6.61a" does not match "6.61A".
bool Offered(const VersionSet& versions, const std::string& engine) {
  return versions.empty() || versions.count(engine) != 0;
}

// Default-constructed records hold no text, zero orders and protocol levels, and the UNKNOWN type.
TEST(CatalogueRecords, NewRecordsAreEmpty) {
  const Option option;
  EXPECT_TRUE(option.Name.empty() && option.Description.empty() && option.Versions.empty());
  const FieldIn in;
  EXPECT_EQ(0u, in.Order);
  EXPECT_EQ(0u, in.Protocol);
  EXPECT_EQ(Vexa::Types::UNKNOWN, in.Type);
  EXPECT_TRUE(in.Name.empty() && in.Description.empty() && in.Default.empty() &&
              in.Example.empty() && in.Range.empty() && in.Options.empty());
  const FieldOut out;
  EXPECT_EQ(0u, out.Order);
  EXPECT_EQ(0u, out.Protocol);
  EXPECT_EQ(0u, out.ConditionField);
  EXPECT_TRUE(out.Name.empty() && out.Description.empty() && out.ConditionValue.empty());
  const Command cmd;
  EXPECT_TRUE(cmd.Name.empty() && cmd.Description.empty() && cmd.FieldsIn.empty() &&
              cmd.FieldsOut.empty() && cmd.Versions.empty());
}

// `before` snapshots the catalogue entry so it can be compared whole after the copy's nested
// option, option versions, answer fields and command versions are changed. The test relies on
// ConsultarEstado's first input field having an option named NoDocumento.
TEST(CatalogueRecords, CopiesOwnTheirFieldsAndOptions) {
  const Command* original = FindCommand(Catalogue(), "ConsultarEstado");
  ASSERT_NE(nullptr, original);
  const Command before = *original;

  Command copy = *original;
  copy.FieldsIn[0].Options[0].Name = "Cambiado";
  copy.FieldsIn[0].Options[0].Versions.insert("6.61A");
  copy.FieldsOut.clear();
  copy.Versions.insert("6.00A");
  EXPECT_EQ(before, *original);
  EXPECT_EQ("NoDocumento", original->FieldsIn[0].Options[0].Name);

  // Copy assignment must also give separate field vectors: changing the default on `assigned`
  // leaves the default on `copy` at NoDocumento.
  Command assigned;
  assigned = copy;
  EXPECT_EQ(copy, assigned);
  assigned.FieldsIn[0].Default = "otro";
  EXPECT_EQ("NoDocumento", copy.FieldsIn[0].Default);

  // After the move, `moved` holds everything `assigned` held, including the edits; the state of
  // `assigned` afterwards is not checked.
  Command moved;
  moved = std::move(assigned);
  EXPECT_EQ("otro", moved.FieldsIn[0].Default);
  EXPECT_EQ("Cambiado", moved.FieldsIn[0].Options[0].Name);
}

// Duplicates and out-of-order inserts collapse to one of each, in string order, which Joined shows
// as "6.00A 6.61A 6.80A".
TEST(CatalogueRecords, VersionSetsAreOrderedWithoutRepeats) {
  VersionSet versions;
  for (const char* v : {"6.61A", "6.00A", "6.80A", "6.61A", "6.00A"}) versions.insert(v);
  EXPECT_EQ("6.00A 6.61A 6.80A", Joined(versions));
}

// Each call returns a fresh catalogue. Emptying a group, clearing a nested option list and erasing
// a group in `first` leaves a later build equal to `second`, with the original sizes: 8 commands
// in Bajadas, 47 options on the first field of the first Comprobantes command, and 3 commands in
// ecr.
TEST(CatalogueBuilder, EveryCallBuildsAnEqualIndependentCatalogue) {
  GroupsOfCommands first = GetGroupsOfCommands();
  const GroupsOfCommands second = GetGroupsOfCommands();
  EXPECT_EQ(first, second);

  first["Bajadas"].clear();
  first["Comprobantes"][0].FieldsIn[0].Options.clear();
  first.erase("ecr");
  const GroupsOfCommands third = GetGroupsOfCommands();
  EXPECT_EQ(second, third);
  EXPECT_EQ(8u, third.at("Bajadas").size());
  EXPECT_EQ(47u, third.at("Comprobantes")[0].FieldsIn[0].Options.size());
  EXPECT_EQ(3u, third.at("ecr").size());
}

// Two expected names use the _cp437 literal from sorn/cp437.h, so they are compared in the form
// that literal produces rather than as plain source text.
TEST(CatalogueBuilder, GroupsComeInMenuOrder) {
  std::vector<std::string> names;
  for (const auto& [name, commands] : Catalogue()) names.push_back(name);
  const std::vector<std::string> expected = {
      "Bajadas",           "Cierres",        "Comprobantes",        "Configuración"_cp437, "Consultas",
      "Datos Adicionales", "Datos Fiscales", "Etcétera"_cp437, "ecr"};
  EXPECT_EQ(expected, names);
}

// The defaulted == compares all four counts at once, and operator<< lets gtest print both sides
// when they differ.
struct Totals {
  unsigned Commands = 0, FieldsIn = 0, FieldsOut = 0, Options = 0;
  bool operator==(const Totals&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Totals& t) {
  return os << t.Commands << " commands, " << t.FieldsIn << " in, " << t.FieldsOut << " out, "
            << t.Options << " options";
}

// Options are counted over input fields only; answer fields add to FieldsOut alone.
Totals Count(const std::vector<Command>& commands) {
  Totals t;
  for (const Command& c : commands) {
    ++t.Commands;
    t.FieldsIn += c.FieldsIn.size();
    t.FieldsOut += c.FieldsOut.size();
    for (const FieldIn& f : c.FieldsIn) t.Options += f.Options.size();
  }
  return t;
}

// Each group's counts are checked and added up, and the sums must equal the whole-catalogue
// totals. For example, commands give 8+6+17+10+9+15+4+13+3 = 85 and input fields give
// 13+11+63+17+7+46+3+11+5 = 176.
TEST(CatalogueBuilder, GroupTotals) {
  const struct {
    const char* Group;
    Totals Expected;
  } cases[] = {
      {"Bajadas", {8, 13, 16, 59}},
      {"Cierres", {6, 11, 64, 6}},
      {"Comprobantes", {17, 63, 43, 266}},
      {"Configuración"_cp437, {10, 17, 16, 112}},
      {"Consultas", {9, 7, 320, 149}},
      {"Datos Adicionales", {15, 46, 7, 121}},
      {"Datos Fiscales", {4, 3, 8, 5}},
      {"Etcétera"_cp437, {13, 11, 15, 104}},
      {"ecr", {3, 5, 2, 10}},
  };
  Totals all;
  for (const auto& c : cases) {
    // The ASSERT stops on a missing group before at() is called, since at() would throw on it.
    ASSERT_EQ(1u, Catalogue().count(c.Group)) << c.Group;
    const Totals t = Count(Catalogue().at(c.Group));
    EXPECT_EQ(c.Expected, t) << c.Group;
    all.Commands += t.Commands;
    all.FieldsIn += t.FieldsIn;
    all.FieldsOut += t.FieldsOut;
    all.Options += t.Options;
  }
  // Nine listed groups and nine groups in the catalogue mean no group goes uncounted.
  EXPECT_EQ(9u, Catalogue().size());
  EXPECT_EQ((Totals{85, 176, 491, 832}), all);
}

TEST(CatalogueBuilder, FieldsComeInTheirOrder) {
  for (const auto& [group, commands] : Catalogue()) {
    for (const Command& c : commands) {
      // Input fields are numbered from 0 without gaps.
      for (std::size_t i = 0; i < c.FieldsIn.size(); ++i)
        EXPECT_EQ(i, c.FieldsIn[i].Order) << c.Name;
      // Answer fields: the unconditioned ones first, then each layout as one block; each run
      // ascends from where it starts (0 for the unconditioned run, 1 for a layout).
      std::set<std::string> layoutsSeen;
      // A run is a stretch of consecutive answer fields that share one ConditionValue.
      for (std::size_t i = 0; i < c.FieldsOut.size(); ++i) {
        const FieldOut& f = c.FieldsOut[i];
        // Every answer field keeps ConditionField at 0, so runs are split by ConditionValue only.
        EXPECT_EQ(0u, f.ConditionField) << c.Name;
        // For example, values "", "", "A", "A", "B" start runs at indexes 0, 2 and 4.
        const bool startsRun = i == 0 || c.FieldsOut[i - 1].ConditionValue != f.ConditionValue;
        if (startsRun) {
          EXPECT_EQ(f.ConditionValue.empty() ? 0u : 1u, f.Order) << c.Name << " " << f.Name;
          // The insert fails if the same ConditionValue starts a second run, which catches a
          // layout split into two blocks.
          EXPECT_TRUE(layoutsSeen.insert(f.ConditionValue).second) << c.Name << " " << f.Name;
          if (i > 0) {
            // A run that starts after index 0 must be a layout, which keeps all unconditioned
            // fields ahead of every layout.
            EXPECT_FALSE(f.ConditionValue.empty()) << c.Name << " " << f.Name;
          }
        } else {
          // Inside a run, each Order is one more than the Order of the field before it.
          EXPECT_EQ(c.FieldsOut[i - 1].Order + 1, f.Order) << c.Name << " " << f.Name;
        }
      }
    }
  }
}

// Names are collected across all groups, so a name repeated in two groups also fails. The 85
// distinct names match the 85 commands counted in GroupTotals.
TEST(CatalogueRules, CommandNamesAreUnique) {
  std::set<std::string> names;
  for (const auto& [group, commands] : Catalogue())
    for (const Command& c : commands) EXPECT_TRUE(names.insert(c.Name).second) << c.Name;
  EXPECT_EQ(85u, names.size());
  // These five commands take no input and give no answer fields.
  for (const char* bare :
       {"Cancelar", "EliminarCodigoQR", "EliminarLogoEmisor", "AbrirCajonDinero", "ConsultarEstadoEspera"}) {
    const Command* c = FindCommand(Catalogue(), bare);
    ASSERT_NE(nullptr, c) << bare;
    EXPECT_TRUE(c->FieldsIn.empty() && c->FieldsOut.empty()) << bare;
  }
}

// Input levels add up to 171+3+2 = 176 and answer levels to 439+15+37 = 491, the same totals as in
// GroupTotals.
TEST(CatalogueRules, ProtocolLevels) {
  std::map<unsigned, unsigned> in, out;
  std::vector<std::string> level2In;
  for (const auto& [group, commands] : Catalogue()) {
    for (const Command& c : commands) {
      for (const FieldIn& f : c.FieldsIn) {
        ++in[f.Protocol];
        // Level-2 input fields are recorded in catalogue order; only the two
        // ConfigurarServidorCorreo fields are expected.
        if (f.Protocol == 2) level2In.push_back(c.Name + "." + f.Name);
      }
      for (const FieldOut& f : c.FieldsOut) ++out[f.Protocol];
    }
  }
  EXPECT_EQ((std::map<unsigned, unsigned>{{0, 171}, {1, 3}, {2, 2}}), in);
  EXPECT_EQ((std::map<unsigned, unsigned>{{0, 439}, {1, 15}, {2, 37}}), out);
  EXPECT_EQ((std::vector<std::string>{"ConfigurarServidorCorreo.Usuario",
                                      "ConfigurarServidorCorreo.Clave"}),
            level2In);
}

// An input field has a range exactly when it is INTEGER or REAL, and options exactly when it is
// ENUM or BITFIELD.
TEST(CatalogueRules, RangesOptionsAndDefaultsFollowTheType) {
  unsigned ranges = 0, withOptions = 0, defaults = 0;
  std::map<Vexa::Types, unsigned> types;
  for (const auto& [group, commands] : Catalogue()) {
    for (const Command& c : commands) {
      for (const FieldIn& f : c.FieldsIn) {
        const std::string where = c.Name + "." + f.Name;
        ++types[f.Type];
        const bool numeric = f.Type == Vexa::Types::INTEGER || f.Type == Vexa::Types::REAL;
        const bool listed = f.Type == Vexa::Types::ENUM || f.Type == Vexa::Types::BITFIELD;
        EXPECT_EQ(numeric, !f.Range.empty()) << where;
        EXPECT_EQ(listed, !f.Options.empty()) << where;
        ranges += !f.Range.empty();
        withOptions += !f.Options.empty();
        // Fields without a default are skipped. Only ENUM defaults are checked against option
        // names; all other defaults are just counted.
        if (f.Default.empty()) continue;
        ++defaults;
        if (f.Type == Vexa::Types::ENUM) {
          EXPECT_TRUE(std::any_of(f.Options.begin(), f.Options.end(),
                                  [&](const Option& o) { return o.Name == f.Default; }))
              << where << " default " << f.Default;
        }
      }
    }
  }
  // 42 ranges is 30 INTEGER plus 12 REAL, and 71 option lists is 67 ENUM plus 4 BITFIELD, matching
  // the type counts below, which add up to 176.
  EXPECT_EQ(42u, ranges);
  EXPECT_EQ(71u, withOptions);
  EXPECT_EQ(41u, defaults);
  // The kinds of the field model: 67 ENUM, 53 STRING, 30 INTEGER, 12 REAL, 8 DATE, 4 BITFIELD,
  // 1 TIME, 1 LONGDATE.
  const std::map<Vexa::Types, unsigned> expected = {
      {Vexa::Types::ENUM, 67}, {Vexa::Types::STRING, 53}, {Vexa::Types::INTEGER, 30},
      {Vexa::Types::REAL, 12}, {Vexa::Types::DATE, 8},    {Vexa::Types::BITFIELD, 4},
      {Vexa::Types::TIME, 1},  {Vexa::Types::LONGDATE, 1}};
  EXPECT_EQ(expected, types);
}

TEST(CatalogueRules, ExamplesNameOptionsOrCodes) {
  std::set<std::string> empty, codes;
  for (const auto& [group, commands] : Catalogue()) {
    for (const Command& c : commands) {
      for (const FieldIn& f : c.FieldsIn) {
        const std::string where = c.Name + "." + f.Name;
        if (f.Example.empty()) {
          empty.insert(where);
          continue;
        }
        // An empty name never counts as an option.
        auto isOption = [&](const std::string& name) {
          return !name.empty() && std::any_of(f.Options.begin(), f.Options.end(),
                                              [&](const Option& o) { return o.Name == name; });
        };
        // ENUM examples that name no option are collected rather than failed. The whole set is
        // then compared below, so adding or removing such an example changes the result.
        if (f.Type == Vexa::Types::ENUM && !isOption(f.Example)) codes.insert(where + "=" + f.Example);
        if (f.Type == Vexa::Types::BITFIELD) {
          // BITFIELD examples are split on whitespace, and each word must be an option name on its
          // own.
          std::istringstream words(f.Example);
          for (std::string w; words >> w;) EXPECT_TRUE(isOption(w)) << where << " " << w;
        }
      }
    }
  }
  // The only input fields with no example at all.
  const std::set<std::string> expectedEmpty = {
      "ConsultarParametroHardware.Parametro", "CargarDatosCliente.DatosAdicionales1",
      "CargarDatosCliente.DatosAdicionales2", "CargarDatosCliente.DatosAdicionales3",
      "CrearCodigoQR.Informacion"};
  EXPECT_EQ(expectedEmpty, empty);
  const std::set<std::string> expectedCodes = {
      "ConsultarEstado.CodigoComprobante=81",
      "ImprimirAnticipoBonificacionEnvases.TipoImpuestoInterno=0",
      "ImprimirAnticipoBonificacionEnvases.ModoDisplay=0",
      "ImprimirAnticipoBonificacionEnvases.Operacion=R",
      "CargarLogoAdicional.Operacion=C",
      "CargarLogoEmisor.Operacion=C"};
  EXPECT_EQ(expectedCodes, codes);
}

// Only five commands have conditioned answer fields: 34+68+78+68+68 = 316.
TEST(CatalogueRules, LayoutConditions) {
  std::map<std::string, unsigned> conditioned;
  unsigned all = 0;
  for (const auto& [group, commands] : Catalogue())
    for (const Command& c : commands)
      for (const FieldOut& f : c.FieldsOut)
        if (!f.ConditionValue.empty()) {
          ++conditioned[c.Name];
          ++all;
        }
  EXPECT_EQ(316u, all);
  const std::map<std::string, unsigned> expected = {
      {"CerrarJornadaFiscal", 34},          {"ConsultarAcumuladosCierreZeta", 68},
      {"ConsultarAcumuladosComprobante", 78}, {"ConsultarAcumuladosMemoriaDeTrabajo", 68},
      {"ContinuarConsultaAcumulados", 68}};
  EXPECT_EQ(expected, conditioned);
}

// Engine gating: every engine named anywhere, and how many commands each one is offered.
TEST(CatalogueRules, EnginesAndAvailability) {
  std::set<std::string> engines;
  unsigned commandsForAll = 0, optionsForAll = 0;
  for (const auto& [group, commands] : Catalogue()) {
    for (const Command& c : commands) {
      // Engines are gathered from both command versions and option versions.
      engines.insert(c.Versions.begin(), c.Versions.end());
      // A command or option with no versions is open to every engine; it is counted here and adds
      // no engine name.
      commandsForAll += c.Versions.empty();
      for (const FieldIn& f : c.FieldsIn)
        for (const Option& o : f.Options) {
          engines.insert(o.Versions.begin(), o.Versions.end());
          optionsForAll += o.Versions.empty();
        }
    }
  }
  // The engines set keeps names sorted, so Joined lists them in that order.
  EXPECT_EQ("6.00A 6.01A 6.02A 6.20A 6.50A 6.55A 6.60A 6.61A 6.70A 6.71A 6.80A", Joined(engines));
  EXPECT_EQ(65u, commandsForAll);
  EXPECT_EQ(552u, optionsForAll);

  // "7.00A" and "6.61a" appear in no version set, so only the 65 commands open to every engine are
  // offered to them. "6.61a" also shows that the match is case-sensitive.
  const struct {
    const char* Engine;
    unsigned Commands;
  } cases[] = {{"6.00A", 68}, {"6.01A", 68}, {"6.02A", 68}, {"6.20A", 76}, {"6.50A", 76}, {"6.55A", 68},
               {"6.60A", 80}, {"6.61A", 77}, {"6.70A", 78}, {"6.71A", 83}, {"6.80A", 75}, {"7.00A", 65},
               {"6.61a", 65}};
  for (const auto& c : cases) {
    unsigned offered = 0;
    for (const auto& [group, commands] : Catalogue())
      for (const Command& cmd : commands) offered += Offered(cmd.Versions, c.Engine);
    EXPECT_EQ(c.Commands, offered) << c.Engine;
  }
}

// Lists told apart by their first member (unique to each list).
TEST(CatalogueRules, OptionListsAreTheSameWhereverTheyRecur) {
  // Lists are keyed by their first option name. The first field seen with a list becomes the
  // reference, and every later list starting with the same name must match it entirely.
  std::map<std::string, const FieldIn*> lists;
  for (const auto& [group, commands] : Catalogue())
    for (const Command& c : commands)
      for (const FieldIn& f : c.FieldsIn) {
        if (f.Options.empty()) continue;
        // emplace keeps the existing entry on a repeat, so comparisons always go against the first
        // field seen.
        auto [it, inserted] = lists.emplace(f.Options[0].Name, &f);
        if (!inserted) {
          EXPECT_EQ(it->second->Options, f.Options) << c.Name << "." << f.Name;
        }
      }
  // Across 35 distinct lists there are 286 options; the other 546 of the 832 options counted in
  // GroupTotals come from repeated lists.
  EXPECT_EQ(35u, lists.size());
  unsigned options = 0;
  for (const auto& [first, field] : lists) options += field->Options.size();
  EXPECT_EQ(286u, options);

  // Only three lists carry engine versions.
  std::set<std::string> versioned;
  // A list counts as versioned if any one of its options has a version set.
  for (const auto& [first, field] : lists)
    for (const Option& o : field->Options)
      if (!o.Versions.empty()) versioned.insert(first);
  EXPECT_EQ((std::set<std::string>{"EstacionTicket", "LimiteBC", "NoDocumento"}), versioned);
}

// Counts the options of one field that are offered to one engine. "9.99Z" is in no version set, so
// its count is only the options open to every engine: 21 for CodigoComprobante and 1 for Estacion.
TEST(CatalogueRules, OptionsOfferedPerEngine) {
  const struct {
    const char* Command;
    const char* Field;
    const char* Engine;
    unsigned Offered;
  } cases[] = {
      {"AbrirDocumento", "CodigoComprobante", "6.50A", 23},
      {"AbrirDocumento", "CodigoComprobante", "6.61A", 33},
      {"AbrirDocumento", "CodigoComprobante", "6.80A", 33},
      {"AbrirDocumento", "CodigoComprobante", "6.00A", 35},
      {"AbrirDocumento", "CodigoComprobante", "6.71A", 35},
      {"AbrirDocumento", "CodigoComprobante", "9.99Z", 21},
      {"ConfigurarImpresoraFiscal", "Variable", "6.20A", 18},
      {"ConfigurarImpresoraFiscal", "Variable", "6.61A", 22},
      {"ConfigurarImpresoraFiscal", "Variable", "6.71A", 20},
      {"ConfigurarImpresoraFiscal", "Variable", "6.00A", 17},
      {"ConfigurarZona", "Estacion", "6.61A", 2},
      {"ConfigurarZona", "Estacion", "6.50A", 2},
      {"ConfigurarZona", "Estacion", "9.99Z", 1},
  };
  for (const auto& c : cases) {
    const Command* cmd = FindCommand(Catalogue(), c.Command);
    ASSERT_NE(nullptr, cmd) << c.Command;
    const FieldIn* f = FindFieldIn(*cmd, c.Field);
    ASSERT_NE(nullptr, f) << c.Field;
    unsigned offered = 0;
    for (const Option& o : f->Options) offered += Offered(o.Versions, c.Engine);
    EXPECT_EQ(c.Offered, offered) << c.Command << "." << c.Field << " on " << c.Engine;
  }
  // Options are checked by position 0 and 1; the trailing comments name the options expected
  // there.
  const FieldIn* estacion = FindFieldIn(*FindCommand(Catalogue(), "ConsultarZona"), "Estacion");
  ASSERT_NE(nullptr, estacion);
  EXPECT_FALSE(Offered(estacion->Options[0].Versions, "6.61A"));  // EstacionTicket
  EXPECT_TRUE(Offered(estacion->Options[1].Versions, "6.61A"));   // EstacionSlip
  EXPECT_FALSE(Offered(estacion->Options[1].Versions, "6.50A"));
}

// These option names must not appear in any input field's option list anywhere in the catalogue.
TEST(CatalogueRules, MembersLeftOutAreNeverOffered) {
  const std::set<std::string> never = {"ReporteResumenTotales", "ReportesDuplicadosA", "ReporteCTD",
                                       "SinCondicionIVA"};
  for (const auto& [group, commands] : Catalogue())
    for (const Command& c : commands)
      for (const FieldIn& f : c.FieldsIn)
        for (const Option& o : f.Options) EXPECT_EQ(0u, never.count(o.Name)) << c.Name << "." << f.Name;
}

}  // namespace
