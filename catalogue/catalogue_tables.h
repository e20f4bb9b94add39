// Fixed contents of the test catalogue as constant rows, one per command, field and option.
// The builder (test_structures.cpp) turns them into the records of <vexa/test_structures.h>.
#pragma once

#include <vexa/data_container.h>

#include <cstdint>
#include <span>

namespace Vexa::Test::Tables {

// The engine versions the catalogue knows, one bit each, in ascending byte order of their names.
enum Engine : std::uint16_t {
  E600A = 1u << 0,
  E601A = 1u << 1,
  E602A = 1u << 2,
  E620A = 1u << 3,
  E650A = 1u << 4,
  E655A = 1u << 5,
  E660A = 1u << 6,
  E661A = 1u << 7,
  E670A = 1u << 8,
  E671A = 1u << 9,
  E680A = 1u << 10,
};
using Engines = std::uint16_t;  // a set of Engine bits
inline constexpr Engines AnyEngine = 0;  // offered on every engine

inline constexpr const char* EngineNames[] = {"6.00A", "6.01A", "6.02A", "6.20A", "6.50A", "6.55A",
                                              "6.60A", "6.61A", "6.70A", "6.71A", "6.80A"};
inline constexpr unsigned EngineCount = sizeof EngineNames / sizeof EngineNames[0];

// The option lists, one per enumeration (or bit-field word) of the command model, by its name.
enum class OptionList : std::uint8_t {
  None,
  AtributosDeTexto,
  Baudios,
  Capacidades,
  CompresionDeInformacion,
  CondicionesIVA,
  Configuracion,
  ImpresionCodigoDeBarras,
  ImpresionNumeroCodigoDeBarras,
  ImpresionSubtotal,
  ModosDeDisplay,
  ModosDeImpuestosInternos,
  ModosDeMonto,
  ModosDePago,
  ModosDePrecio,
  OperacionesCajero,
  OperacionesCargaLogoUsuario,
  ParametrosHardware,
  SiNo,
  TipoReporte,
  TipoReporteAuditoria,
  TipoReporteZ,
  TiposComprobante,
  TiposDeAjustes,
  TiposDeCodigoDeBarras,
  TiposDeDocumentoCliente,
  TiposDeEstacion,
  TiposDeOperacionesGlobalesIVA,
  TiposDeResponsabilidadesCliente,
  TiposDeResponsabilidadesImpresor,
  TiposPago,
  TiposReporteAFIP,
  TiposTributos,
  UnidadesMedida,
  XMLsPorBajada,
  ZonasDeLineasDeUsuario,
};

struct OptionRow {
  const char* Name;
  const char* Description;
  Engines Versions = AnyEngine;
};

struct FieldInRow {
  std::uint32_t Order;
  const char* Name;
  const char* Description;
  Vexa::Types Type;
  const char* Default;
  const char* Range;
  const char* Example;
  std::uint32_t Protocol;
  OptionList Options = OptionList::None;  // set exactly on ENUM and BITFIELD fields
};

// Answer fields with a ConditionValue belong to the layout of that name (selected by field 0).
struct FieldOutRow {
  std::uint32_t Order;
  const char* Name;
  const char* Description;
  std::uint32_t Protocol;
  const char* ConditionValue = "";
};

struct CommandRow {
  const char* Name;
  const char* Description;
  Engines Versions;
  std::span<const FieldInRow> FieldsIn;
  std::span<const FieldOutRow> FieldsOut;
};

struct GroupTable {
  const char* Name;
  std::span<const CommandRow> Commands;
};

// Members of an option list, in list order (empty for OptionList::None).
std::span<const OptionRow> OptionsOf(OptionList list);

// The nine groups, one source each.
GroupTable Bajadas();
GroupTable Cierres();
GroupTable Comprobantes();
GroupTable Configuracion();
GroupTable Consultas();
GroupTable DatosAdicionales();
GroupTable DatosFiscales();
GroupTable Etcetera();
GroupTable Ecr();

}  // namespace Vexa::Test::Tables
