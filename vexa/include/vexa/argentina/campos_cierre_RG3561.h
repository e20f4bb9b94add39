// Field-number constants and field operations of the commands of the daily closing, and the
// reports and capacity of the fiscal memory.
#pragma once

#include <cstdint>

#include <vexa/argentina/campos_modelo_RG3561.h>

namespace Vexa::Argentina::RG3561 {

namespace CerrarJornadaFiscal {
// Input and output numbers are counted apart from 0, so IN_REPORTE and OUT_REPORTE both being 0 is
// no clash.
VEXA_RG3561_CAMPOS_IN;
VEXA_RG3561_CAMPOS_OUT;
inline constexpr std::uint32_t IN_REPORTE = 0;
// Field 0 of the answer is common to both answer layouts below. The Z set and the X set then reuse
// the numbers from 1 upward, so a reader must pick one set for an answer and never mix them.
inline constexpr std::uint32_t OUT_REPORTE = 0;
// Z layout, fields 1 to 20: number and date, then eight DF fields at 3 to 10, eight NC fields at
// 11 to 18 in the same order, and two DNFH fields at 19 and 20.
inline constexpr std::uint32_t OUT_Z_NUMERO = 1;
inline constexpr std::uint32_t OUT_Z_FECHA = 2;
inline constexpr std::uint32_t OUT_Z_DF_TOTAL = 3;
inline constexpr std::uint32_t OUT_Z_DF_TOTAL_GRAVADO = 4;
inline constexpr std::uint32_t OUT_Z_DF_TOTAL_NO_GRAVADO = 5;
inline constexpr std::uint32_t OUT_Z_DF_TOTAL_EXENTO = 6;
inline constexpr std::uint32_t OUT_Z_DF_TOTAL_IVA = 7;
inline constexpr std::uint32_t OUT_Z_DF_TOTAL_TRIBUTOS = 8;
inline constexpr std::uint32_t OUT_Z_DF_CANTIDAD_EMITIDOS = 9;
inline constexpr std::uint32_t OUT_Z_DF_CANTIDAD_CANCELADOS = 10;
inline constexpr std::uint32_t OUT_Z_NC_TOTAL = 11;
inline constexpr std::uint32_t OUT_Z_NC_TOTAL_GRAVADO = 12;
inline constexpr std::uint32_t OUT_Z_NC_TOTAL_NO_GRAVADO = 13;
inline constexpr std::uint32_t OUT_Z_NC_TOTAL_EXENTO = 14;
inline constexpr std::uint32_t OUT_Z_NC_TOTAL_IVA = 15;
inline constexpr std::uint32_t OUT_Z_NC_TOTAL_TRIBUTOS = 16;
inline constexpr std::uint32_t OUT_Z_NC_CANTIDAD_EMITIDOS = 17;
inline constexpr std::uint32_t OUT_Z_NC_CANTIDAD_CANCELADOS = 18;
inline constexpr std::uint32_t OUT_Z_DNFH_TOTAL = 19;
inline constexpr std::uint32_t OUT_Z_DNFH_CANTIDAD_EMITIDOS = 20;
// X layout, fields 1 to 14. Start and close dates and hours take 2 to 5, four DF fields take 6 to
// 9, four NC fields take 10 to 13, and one DNFH count is at 14. Because the numbers overlap, 6 is
// OUT_Z_DF_TOTAL_EXENTO in one layout but OUT_X_DF_TOTAL in the other.
inline constexpr std::uint32_t OUT_X_NUMERO = 1;
inline constexpr std::uint32_t OUT_X_FECHA_INICIO = 2;
inline constexpr std::uint32_t OUT_X_HORA_INICIO = 3;
inline constexpr std::uint32_t OUT_X_FECHA_CIERRE = 4;
inline constexpr std::uint32_t OUT_X_HORA_CIERRE = 5;
inline constexpr std::uint32_t OUT_X_DF_TOTAL = 6;
inline constexpr std::uint32_t OUT_X_DF_TOTAL_IVA = 7;
inline constexpr std::uint32_t OUT_X_DF_TOTAL_TRIBUTOS = 8;
inline constexpr std::uint32_t OUT_X_DF_CANTIDAD_EMITIDOS = 9;
inline constexpr std::uint32_t OUT_X_NC_TOTAL = 10;
inline constexpr std::uint32_t OUT_X_NC_TOTAL_IVA = 11;
inline constexpr std::uint32_t OUT_X_NC_TOTAL_TRIBUTOS = 12;
inline constexpr std::uint32_t OUT_X_NC_CANTIDAD_EMITIDOS = 13;
inline constexpr std::uint32_t OUT_X_DNFH_CANTIDAD_EMITIDOS = 14;
}  // namespace CerrarJornadaFiscal

namespace ReportarZetasPorFecha {
// Only the input side is declared, so the answer carries no fields. The range sits at 0 and 1 and
// the report at 2, the same slots the Z-number variant below uses.
VEXA_RG3561_CAMPOS_IN;
inline constexpr std::uint32_t IN_FECHA_INICIAL = 0;
inline constexpr std::uint32_t IN_FECHA_FINAL = 1;
inline constexpr std::uint32_t IN_REPORTE = 2;
}  // namespace ReportarZetasPorFecha

namespace ReportarZetasPorNumeroZeta {
VEXA_RG3561_CAMPOS_IN;
inline constexpr std::uint32_t IN_ZETA_INICIAL = 0;
inline constexpr std::uint32_t IN_ZETA_FINAL = 1;
inline constexpr std::uint32_t IN_REPORTE = 2;
}  // namespace ReportarZetasPorNumeroZeta

namespace ConsultarCapacidadZetas {
// Only the output side is declared, so the query takes no input. Its 25 answer fields run without
// gaps from 0 to 24.
VEXA_RG3561_CAMPOS_OUT;
inline constexpr std::uint32_t OUT_CANTIDAD_DE_ZETAS_REMANENTES = 0;
inline constexpr std::uint32_t OUT_ULTIMA_ZETA = 1;
inline constexpr std::uint32_t OUT_ULTIMA_ZETA_BAJADA = 2;
inline constexpr std::uint32_t OUT_ULTIMA_ZETA_BORRABLE = 3;
inline constexpr std::uint32_t OUT_FECHA_ULTIMA_BAJADA = 4;
inline constexpr std::uint32_t OUT_FECHA_ULTIMA_ZETA_BAJADA = 5;
inline constexpr std::uint32_t OUT_DIGESTOS_GRABADOS = 6;
inline constexpr std::uint32_t OUT_DIGESTOS_DISPONIBLES = 7;
inline constexpr std::uint32_t OUT_FECHA_JORNADA_ACTUAL = 8;
inline constexpr std::uint32_t OUT_UMBRAL_MEMORIA_FISCAL_LLENA = 9;
inline constexpr std::uint32_t OUT_UMBRAL_MEMORIA_FISCAL_CASI_LLENA = 10;
inline constexpr std::uint32_t OUT_PRIMERA_ZETA_EN_MEMORIA_AUDITORIA = 11;
inline constexpr std::uint32_t OUT_ULTIMA_ZETA_EN_MEMORIA_AUDITORIA = 12;
inline constexpr std::uint32_t OUT_ALMACENAMIENTO_TOTAL_MEMORIA_AUDITORIA = 13;
inline constexpr std::uint32_t OUT_ALMACENAMIENTO_LIBRE_MEMORIA_AUDITORIA = 14;
inline constexpr std::uint32_t OUT_UMBRAL_MEMORIA_AUDITORIA_LLENA = 15;
inline constexpr std::uint32_t OUT_UMBRAL_MEMORIA_AUDITORIA_CASI_LLENA = 16;
inline constexpr std::uint32_t OUT_ALMACENAMIENTO_SECUNDARIO = 17;
inline constexpr std::uint32_t OUT_BAJAS_ANTERIORES = 18;
inline constexpr std::uint32_t OUT_BYTES_MEMORIA_DINAMICA_USADA = 19;
inline constexpr std::uint32_t OUT_BYTES_MEMORIA_DINAMICA_LIBRE = 20;
inline constexpr std::uint32_t OUT_BYTES_ALMACENAMIENTO_PRINCIPAL = 21;
inline constexpr std::uint32_t OUT_BYTES_ALMACENAMIENTO_PRINCIPAL_LIBRE = 22;
inline constexpr std::uint32_t OUT_BYTES_ALMACENAMIENTO_SECUNDARIO = 23;
inline constexpr std::uint32_t OUT_BYTES_ALMACENAMIENTO_SECUNDARIO_LIBRE = 24;
}  // namespace ConsultarCapacidadZetas

}  // namespace Vexa::Argentina::RG3561
