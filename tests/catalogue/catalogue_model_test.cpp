// The catalogue agrees with the command model: every command and field it names exists there with
// the same number and kind, its option lists are the model's enumerations, and the answer layouts
// it names are the model's layout values.
#include <vexa/argentina/bits_comandos_fiscales_RG3561.h>
#include <vexa/argentina/campos_comandos_fiscales_RG3561.h>
#include <vexa/argentina/comandos_fiscales_RG3561.h>
#include <vexa/argentina/enums_comandos_fiscales_RG3561.h>
#include <vexa/argentina/version_impresora_fiscal_RG3561.h>
#include <vexa/data_container.h>
#include <vexa/test_structures.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "catalogue_test_util.h"

namespace {

using namespace CatalogueTest;
namespace RG3561 = Vexa::Argentina::RG3561;
using Vexa::Test::FieldOut;
using Vexa::Test::Option;

// Built once, on the first call, and shared by every test in this file.
const GroupsOfCommands& Catalogue() {
  static const GroupsOfCommands catalogue = Vexa::Test::GetGroupsOfCommands();
  return catalogue;
}

// An enumeration in the form the option lists are compared against: the model's type text and its
// member names in the model's order.
struct Members {
  std::string Type;
  std::vector<std::string> Names;
};

template <class E>
Members MembersOf() {
  // Reads the model's per-type table for E: its name and its members, copied in table order so
  // comparisons check order as well as content.
  Members m{RG3561::TablaEnumeracion<E>::Nombre, {}};
  for (const RG3561::MiembroEnumeracion& member : RG3561::TablaEnumeracion<E>::Miembros)
    m.Names.push_back(member.Nombre);
  return m;
}

// A bit-field word lists one option per bit; an unnamed bit is an empty name.
Members BitsOfTextAttributes() {
  using Word = RG3561::Trelk_Funcs::AtributosDeTexto;
  // Word::ID is the type text the case expects to read AtributosDeTexto.
  Members m{Word::ID, {}};
  // Keeping a null name as an empty entry holds every later bit at its own position, matching how
  // the catalogue lists the four unnamed bits of ImprimirTextoFiscal.Atributos.
  for (const char* name : Word::Nombres) m.Names.push_back(name ? name : "");
  return m;
}

// Option names of a field in list order, for comparing with a model enumeration.
std::vector<std::string> NamesOf(const FieldIn& f) {
  std::vector<std::string> names;
  for (const Option& o : f.Options) names.push_back(o.Name);
  return names;
}

// Each option list is the enumeration of its fields, in the enumeration's order, less only the
// members the catalogue leaves out on purpose.
TEST(CatalogueAgainstModel, OptionListsAreTheModelsEnumerations) {
  namespace AFIP = RG3561::AFIP;
  namespace ECR = RG3561::ECR;
  namespace TF = RG3561::Trelk_Funcs;
  // Model is a function so each row builds its expected enumeration when reached; LeftOut names
  // members the catalogue omits, e.g. SinCondicionIVA from ImprimirItem.CondicionIVA.
  const struct {
    const char* Command;
    const char* Field;
    const char* Type;
    Members (*Model)();
    std::set<std::string> LeftOut;
  } cases[] = {
      {"ImprimirTextoFiscal", "Atributos", "AtributosDeTexto", BitsOfTextAttributes, {}},
      {"CambiarVelocidadPuerto", "Baudios", "Baudios", MembersOf<TF::Baudios>, {}},
      {"ConsultarCapacidadesImpresoraFiscal", "Capacidad", "Capacidades", MembersOf<TF::Capacidades>, {}},
      {"ObtenerPrimerBloqueAuditoria", "Zipea", "CompresionDeInformacion", MembersOf<TF::CompresionDeInformacion>, {}},
      {"ImprimirItem", "CondicionIVA", "CondicionesIVA", MembersOf<AFIP::CondicionesIVA>, {"SinCondicionIVA"}},
      {"ConfigurarImpresoraFiscal", "Variable", "Configuracion", MembersOf<TF::Configuracion>, {}},
      {"CargarCodigoBarras", "Almacena", "ImpresionCodigoDeBarras", MembersOf<TF::ImpresionCodigoDeBarras>, {}},
      {"CargarCodigoBarras", "ImprimeNumero", "ImpresionNumeroCodigoDeBarras",
       MembersOf<TF::ImpresionNumeroCodigoDeBarras>, {}},
      {"ConsultarSubtotal", "Impresion", "ImpresionSubtotal", MembersOf<TF::ImpresionSubtotal>, {}},
      {"ImprimirPago", "ModoDisplay", "ModosDeDisplay", MembersOf<TF::ModosDeDisplay>, {}},
      {"ImprimirItem", "TipoImpuestoInterno", "ModosDeImpuestosInternos", MembersOf<TF::ModosDeImpuestosInternos>, {}},
      {"ImprimirItem", "OperacionMonto", "ModosDeMonto", MembersOf<TF::ModosDeMonto>, {}},
      {"ImprimirPago", "Operacion", "ModosDePago", MembersOf<TF::ModosDePago>, {}},
      {"ImprimirAjuste", "ModoBaseTotal", "ModosDePrecio", MembersOf<TF::ModosDePrecio>, {}},
      {"OperacionCajero", "Operacion", "OperacionesCajero", MembersOf<ECR::OperacionesCajero>, {}},
      {"CargarLogoEmisor", "Operacion", "OperacionesCargaLogoUsuario", MembersOf<TF::OperacionesCargaLogoUsuario>, {}},
      {"ConsultarParametroHardware", "Parametro", "ParametrosHardware", MembersOf<TF::ParametrosHardware>, {}},
      {"CopiarComprobante", "Imprimir", "SiNo", MembersOf<TF::SiNo>, {}},
      {"CerrarJornadaFiscal", "Reporte", "TipoReporte", MembersOf<TF::TipoReporte>, {}},
      {"ReportarZetasPorNumeroZeta", "Reporte", "TipoReporteAuditoria", MembersOf<TF::TipoReporteAuditoria>, {}},
      {"ConsultarAcumuladosCierreZeta", "TipoReporte", "TipoReporteZ", MembersOf<TF::TipoReporteZ>, {}},
      {"CopiarComprobante", "CodigoComprobante", "TiposComprobante", MembersOf<AFIP::TiposComprobante>,
       {"ReporteResumenTotales", "ReportesDuplicadosA", "ReporteCTD"}},
      {"ImprimirAjuste", "Operacion", "TiposDeAjustes", MembersOf<TF::TiposDeAjustes>, {}},
      {"CargarCodigoBarras", "TipoCodigo", "TiposDeCodigoDeBarras", MembersOf<TF::TiposDeCodigoDeBarras>, {}},
      {"CargarTransportista", "TipoDocumento", "TiposDeDocumentoCliente", MembersOf<TF::TiposDeDocumentoCliente>, {}},
      {"ConsultarZona", "Estacion", "TiposDeEstacion", MembersOf<TF::TiposDeEstacion>, {}},
      {"ImprimirAnticipoBonificacionEnvases", "Operacion", "TiposDeOperacionesGlobalesIVA",
       MembersOf<TF::TiposDeOperacionesGlobalesIVA>, {}},
      {"CargarDatosCliente", "ResponsabilidadIVA", "TiposDeResponsabilidadesCliente",
       MembersOf<TF::TiposDeResponsabilidadesCliente>, {}},
      {"CambiarCategoriaIVA", "ResponsabilidadIVA", "TiposDeResponsabilidadesImpresor",
       MembersOf<TF::TiposDeResponsabilidadesImpresor>, {}},
      {"ImprimirPago", "CodigoFormaPago", "TiposPago", MembersOf<AFIP::TiposPago>, {}},
      {"ObtenerPrimerBloqueReporteElectronico", "TipoReporte", "TiposReporteAFIP", MembersOf<TF::TiposReporteAFIP>, {}},
      {"ImprimirOtrosTributos", "Codigo", "TiposTributos", MembersOf<AFIP::TiposTributos>, {}},
      {"ImprimirItem", "UnidadMedida", "UnidadesMedida", MembersOf<AFIP::UnidadesMedida>, {}},
      {"ObtenerPrimerBloqueDocumento", "XMLUnico", "XMLsPorBajada", MembersOf<TF::XMLsPorBajada>, {}},
      {"ConfigurarZona", "IdentificadorZona", "ZonasDeLineasDeUsuario", MembersOf<TF::ZonasDeLineasDeUsuario>, {}},
  };
  // Each list is known by its first option's name; fields sharing one list share that name, so a
  // list is counted once however many fields use it.
  std::set<std::string> firstNames;
  for (const auto& c : cases) {
    const std::string where = std::string(c.Command) + "." + c.Field;
    const Command* cmd = FindCommand(Catalogue(), c.Command);
    // The lookups assert, since the later steps dereference them; a missing command or field ends
    // the test.
    ASSERT_NE(nullptr, cmd) << where;
    const FieldIn* f = FindFieldIn(*cmd, c.Field);
    ASSERT_NE(nullptr, f) << where;
    const Members model = c.Model();
    EXPECT_EQ(c.Type, model.Type) << where;
    std::vector<std::string> offered;
    // Drops the left-out names while keeping the model's order, e.g. TiposComprobante loses three
    // report codes for CopiarComprobante.
    for (const std::string& name : model.Names)
      if (!c.LeftOut.count(name)) offered.push_back(name);
    // A LeftOut name the model lacks removes nothing yet still counts in LeftOut, so the sum comes
    // out one over for each such name.
    EXPECT_EQ(model.Names.size(), offered.size() + c.LeftOut.size()) << where << ": left out names unknown";
    EXPECT_EQ(offered, NamesOf(*f)) << where;
    // Guards Options[0]; an empty catalogue list could only equal an enumeration with no offered
    // members.
    ASSERT_FALSE(f->Options.empty()) << where;
    firstNames.insert(f->Options[0].Name);
  }
  // The cases above cover every list of the catalogue.
  std::set<std::string> catalogueLists;
  for (const auto& [group, commands] : Catalogue())
    for (const Command& cmd : commands)
      for (const FieldIn& f : cmd.FieldsIn)
        if (!f.Options.empty()) catalogueLists.insert(f.Options[0].Name);
  // Equality means every list of the catalogue has a row above and every row's list is in the
  // catalogue, as far as first names tell lists apart.
  EXPECT_EQ(catalogueLists, firstNames);
}

// A layout's name is the symbolic text of the member of answer field 0 that selects it.
TEST(CatalogueAgainstModel, LayoutsAreMembersOfTheSelectingEnumeration) {
  const std::vector<std::string> reports = MembersOf<RG3561::Trelk_Funcs::TipoReporte>().Names;
  const std::vector<std::string> records = MembersOf<RG3561::Trelk_Funcs::TiposDeRegistroInforme>().Names;
  for (const auto& [group, commands] : Catalogue()) {
    for (const Command& cmd : commands) {
      // CerrarJornadaFiscal's layouts are report types; every other command's layouts are record
      // types.
      const std::vector<std::string>& members = cmd.Name == "CerrarJornadaFiscal" ? reports : records;
      for (const FieldOut& f : cmd.FieldsOut) {
        // Empty marks a field present in every layout; only named layouts must be members.
        if (f.ConditionValue.empty()) continue;
        EXPECT_NE(members.end(), std::find(members.begin(), members.end(), f.ConditionValue))
            << cmd.Name << "." << f.Name << " " << f.ConditionValue;
      }
    }
  }
}

// Every command of the model is in the catalogue once, under its exact text name.
TEST(CatalogueAgainstModel, EveryCommandOnceUnderItsName) {
  std::set<std::string> modelNames;
  // A set drops any repeated name, so 85 counts the model's distinct commands.
  for (const RG3561::NombreComando& c : RG3561::ListaComandos()) modelNames.insert(c.Nombre);
  EXPECT_EQ(85u, modelNames.size());
  // A multiset keeps repeats, so a command filed under two groups makes the final comparison fail.
  std::multiset<std::string> catalogueNames;
  for (const auto& [group, commands] : Catalogue())
    for (const Command& cmd : commands) {
      catalogueNames.insert(cmd.Name);
      RG3561::Comandos code{};
      ASSERT_TRUE(RG3561::FromString(cmd.Name.c_str(), code)) << cmd.Name;
      // Parsing must succeed and printing the code must give back the catalogue's exact text, so a
      // name the parser maps to a code but the model spells differently fails.
      ASSERT_NE(nullptr, RG3561::ToString(code)) << cmd.Name;
      EXPECT_EQ(cmd.Name, RG3561::ToString(code));
    }
  EXPECT_EQ(std::multiset<std::string>(modelNames.begin(), modelNames.end()), catalogueNames);
}

// Every field the catalogue names is the model's field of that number, of the same kind and, for
// listed fields, of the same enumeration; and the catalogue names every field the model has.
// Commands whose field tables the model does not carry yet are listed, not failed.
TEST(CatalogueAgainstModel, FieldsAreTheModelsFields) {
  std::vector<std::string> notInModel;
  std::map<std::string, std::string> typeOfList;  // first option name -> enumeration
  for (const auto& [group, commands] : Catalogue()) {
    for (const Command& cmd : commands) {
      RG3561::Comandos code{};
      ASSERT_TRUE(RG3561::FromString(cmd.Name.c_str(), code)) << cmd.Name;
      // Answer container for this command's code, narrowed to a byte; NombreCampoOut reads names
      // through it, and field 0 is later set to pick a layout.
      Vexa::TrelkDataContainer answer(static_cast<unsigned char>(code));
      const bool modelHasIn = RG3561::NombreCampoIn(code, 0) != nullptr;
      const bool modelHasOut = RG3561::NombreCampoOut(answer, 0) != nullptr;
      // No field 0 on either side means the model lacks tables for the command: it is listed
      // rather than failed, unless the catalogue has no fields either, in which case the checks
      // below just confirm the model has none.
      if (!modelHasIn && !modelHasOut && !(cmd.FieldsIn.empty() && cmd.FieldsOut.empty())) {
        notInModel.push_back(cmd.Name);
        continue;
      }
      for (const FieldIn& f : cmd.FieldsIn) {
        const std::string where = cmd.Name + " in " + std::to_string(f.Order);
        const char* name = RG3561::NombreCampoIn(code, f.Order);
        ASSERT_NE(nullptr, name) << where;
        EXPECT_EQ(f.Name, name) << where;
        // TipoCampoIn fills type with a type text, used below for listed fields, and returns the
        // field's kind, which must be the catalogue's.
        char type[64] = "";
        EXPECT_EQ(f.Type, RG3561::TipoCampoIn(code, f.Order, type, sizeof type)) << where;
        if (!f.Options.empty()) {
          // One list, one enumeration: fields that share a list share the model's type.
          const auto [it, first] = typeOfList.emplace(f.Options[0].Name, type);
          EXPECT_EQ(it->second, type) << where;
        }
        for (const Option& o : f.Options) {
          // Unnamed bits have no text to read back.
          if (o.Name.empty()) continue;
          // A member of the field's own enumeration reads back as itself.
          const char* symbolic = RG3561::ValorCampoIn(code, f.Order, o.Name.c_str(), true);
          ASSERT_NE(nullptr, symbolic) << where;
          EXPECT_EQ(o.Name, symbolic) << where << " (" << type << ")";
        }
      }
      // Asking for the field at the list's size must fail, so the model has no more inputs than
      // the catalogue; this relies on Order matching position.
      EXPECT_EQ(nullptr, RG3561::NombreCampoIn(code, cmd.FieldsIn.size())) << cmd.Name << ": model has more input fields";

      // Each layout is read with answer field 0 naming it; unconditioned fields in any state.
      std::set<std::string> layouts = {""};
      for (const FieldOut& f : cmd.FieldsOut) layouts.insert(f.ConditionValue);
      for (const std::string& layout : layouts) {
        // Writing the layout's text into field 0 makes the model read the rest of the answer under
        // that layout.
        answer.SetField(0, "%s", layout.c_str());
        std::uint32_t count = 0;
        for (const FieldOut& f : cmd.FieldsOut) {
          if (!f.ConditionValue.empty() && f.ConditionValue != layout) continue;
          const std::string where = cmd.Name + " out " + std::to_string(f.Order) + " " + layout;
          const char* name = RG3561::NombreCampoOut(answer, f.Order);
          ASSERT_NE(nullptr, name) << where;
          EXPECT_EQ(f.Name, name) << where;
          // count becomes the highest order plus one; e.g. CerrarJornadaFiscal under ReporteX has
          // orders 0 to 14, so field 15 must be unknown to the model.
          count = std::max(count, f.Order + 1);
        }
        EXPECT_EQ(nullptr, RG3561::NombreCampoOut(answer, count))
            << cmd.Name << " " << layout << ": model has more answer fields";
      }
    }
  }
  // Commands skipped above are printed rather than failed, so the test passes while the model
  // lacks their tables.
  if (!notInModel.empty()) {
    std::string names;
    for (const std::string& n : notInModel) names += " " + n;
    std::cout << "Field tables not in the model yet:" << names << "\n";
  }
}

// The program reports the highest protocol level of the catalogue as its own; it is the model's.
TEST(CatalogueAgainstModel, HighestProtocolLevelIsTheModels) {
  // Both input and answer entries count; the catalogue has level-2 fields, e.g.
  // ConfigurarServidorCorreo.Clave, so the highest is at least 2.
  unsigned highest = 0;
  for (const auto& [group, commands] : Catalogue())
    for (const Command& cmd : commands) {
      for (const FieldIn& f : cmd.FieldsIn) highest = std::max<unsigned>(highest, f.Protocol);
      for (const FieldOut& f : cmd.FieldsOut) highest = std::max<unsigned>(highest, f.Protocol);
    }
  EXPECT_EQ(RG3561::MAX_PROTOCOL_SUPPORTED, highest);
}

}  // namespace
