// The printer interface and its status records.
#include <vexa/argentina/impresora_fiscal.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include <sorn/error.h>
#include <sorn/system.h>
#include <sorn/thread_local_pointer.h>

#include <vexa/errno.h>
#include <vexa/translations.h>
#include <vexa/argentina/bits_comandos_fiscales_RG3561.h>
#include <vexa/argentina/campos_comandos_fiscales_RG3561.h>
#include <vexa/argentina/comandos_fiscales_RG3561.h>

namespace Vexa::Argentina {

namespace {

namespace Tr = Translations::PROTOCOL;
using Translations::Get;

// One status text being built: texts joined by "; ", cut to the room there is.
class StringBuffer {
 public:
  // Also sizes the callers' local text arrays, so a copy of any status text fits whole.
  static constexpr unsigned MAX_STRING_BUFFER = 1024;

  // NextBuffer calls this on every handout, so each new text starts empty with full room.
  void Reset() {
    Ptr = Buffer;
    Size = MAX_STRING_BUFFER;
    Buffer[0] = '\0';
  }
  bool Empty() const { return Ptr == Buffer; }
  void Add(const char* text) {
    // The separator goes only after existing text, and only while room for it remains; a text that
    // then finds no room is dropped.
    if (!Empty() && Size > 2) Put("; ");
    Put(text);
  }
  const char* Get() const { return Buffer; }

 private:
  void Put(const char* text) {
    // Copying stops while one byte of room is left, for the terminator, so at most 1023 characters
    // are kept and the text always ends in a NUL.
    while (*text != '\0' && Size > 1) {
      *Ptr++ = *text++;
      --Size;
    }
    *Ptr = '\0';
  }

  char Buffer[MAX_STRING_BUFFER];
  char* Ptr = Buffer;
  unsigned Size = MAX_STRING_BUFFER;  // room left, the NUL's included
};

// A ring of five buffers. Each new text takes the next one, so a returned pointer stays valid
// until five more texts are built on the same thread, e.g. several status texts in one format
// call.
class CircularStringBuffer {
 public:
  static constexpr unsigned NBUFS = 5;

  StringBuffer& GetStringBuffer() {
    StringBuffer& b = Buffers[Next];
    // Wraps from 4 back to 0.
    Next = (Next + 1) % NBUFS;
    b.Reset();
    return b;
  }

 private:
  StringBuffer Buffers[NBUFS];
  unsigned Next = 0;
};

// One ring per thread, so texts built on different threads never share a buffer.
Sorn::ThreadLocalPointer<CircularStringBuffer> LocalData;

// The handed-out buffer is reset, so the text it held five handouts ago is gone.
StringBuffer& NextBuffer() { return LocalData.GetPointer()->GetStringBuffer(); }

// A flag of a record and the text that tells it.
template <class Record>
struct Texto {
  bool Record::*Bandera;
  Translations::Key Clave;
};

template <class Record, std::size_t N>
void AddSet(StringBuffer& b, const Record& r, const Texto<Record> (&textos)[N]) {
  for (const Texto<Record>& t : textos)
    if (r.*t.Bandera) b.Add(Get(t.Clave));
}

template <class Record, std::size_t N>
bool AnySet(const Record& r, const Texto<Record> (&textos)[N]) {
  for (const Texto<Record>& t : textos)
    if (r.*t.Bandera) return true;
  return false;
}

// Journal paper before receipt paper, unlike the members.
constexpr Texto<EstadoImpresora> TextosImpresora[] = {
    {&EstadoImpresora::Ocupada, Tr::PRINTER_STATUS_BUSY},
    {&EstadoImpresora::ErrorMecanico, Tr::PRINTER_STATUS_MECHANICAL_ERROR},
    {&EstadoImpresora::FueraDeLinea, Tr::PRINTER_STATUS_OFFLINE},
    {&EstadoImpresora::FaltaPapelAuditoria, Tr::PRINTER_STATUS_OUT_OF_PAPER_JOURNAL},
    {&EstadoImpresora::FaltaPapelTique, Tr::PRINTER_STATUS_OUT_OF_PAPER_RECEIPT},
    {&EstadoImpresora::TapaAbierta, Tr::PRINTER_STATUS_COVER_OPEN},
    {&EstadoImpresora::CajonAbierto, Tr::PRINTER_STATUS_DRAWER_OPEN},
};

// Execution errors, which explain a rejected command.
constexpr Texto<EstadoFiscal> ErroresEjecucion[] = {
    {&EstadoFiscal::ErrorGeneral, Tr::FISCAL_STATUS_GENERAL_ERROR},
    {&EstadoFiscal::ErrorParametro, Tr::FISCAL_STATUS_PARAMETER_ERROR},
    {&EstadoFiscal::EstadoInvalido, Tr::FISCAL_STATUS_INVALID_STATE},
    {&EstadoFiscal::ErrorAritmetico, Tr::FISCAL_STATUS_ARITHMETIC_ERROR},
};

// Memory errors, the ones shown as blocking conditions.
constexpr Texto<EstadoFiscal> ErroresMemoria[] = {
    {&EstadoFiscal::ErrorMemoriaFiscal, Tr::FISCAL_STATUS_FISCAL_MEMORY_ERROR},
    {&EstadoFiscal::ErrorMemoriaTrabajo, Tr::FISCAL_STATUS_WORKING_MEMORY_ERROR},
    {&EstadoFiscal::ErrorMemoriaAuditoria, Tr::FISCAL_STATUS_ELECTRONIC_JOURNAL_ERROR},
};

// The flags that make the state worth telling; "initialised" alone does not.
constexpr Texto<EstadoFiscal> EstadoVisible[] = {
    {&EstadoFiscal::MemoriaFiscalLlena, Tr::FISCAL_STATUS_FISCAL_MEMORY_FULL},
    {&EstadoFiscal::MemoriaFiscalCasiLlena, Tr::FISCAL_STATUS_FISCAL_MEMORY_NEAR_FULL},
    {&EstadoFiscal::DocumentoFiscalAbierto, Tr::FISCAL_STATUS_FISCAL_DOCUMENT_OPENED},
    {&EstadoFiscal::DocumentoAbierto, Tr::FISCAL_STATUS_DOCUMENT_OPENED},
};

// The full state list. Once any visible flag is set, "initialised" is listed too.
constexpr Texto<EstadoFiscal> TextosEstado[] = {
    {&EstadoFiscal::MemoriaFiscalInicializada, Tr::FISCAL_STATUS_FISCAL_MEMORY_INITIALIZED},
    {&EstadoFiscal::MemoriaFiscalLlena, Tr::FISCAL_STATUS_FISCAL_MEMORY_FULL},
    {&EstadoFiscal::MemoriaFiscalCasiLlena, Tr::FISCAL_STATUS_FISCAL_MEMORY_NEAR_FULL},
    {&EstadoFiscal::DocumentoFiscalAbierto, Tr::FISCAL_STATUS_FISCAL_DOCUMENT_OPENED},
    {&EstadoFiscal::DocumentoAbierto, Tr::FISCAL_STATUS_DOCUMENT_OPENED},
};

// Which bit of which status word sets which flag.
template <class Record>
struct Mapa {
  unsigned Bit;
  bool Record::*Bandera;
};

using RG3561::Estado::Fiscal;
using RG3561::Estado::Impresora;

// Flags with no entry here stay false after Decode, since it clears the record first.
constexpr Mapa<EstadoImpresora> MapaImpresora[] = {
    {Impresora::BIT_IMPRESORA_OCUPADA, &EstadoImpresora::Ocupada},
    {Impresora::BIT_ERROR_IMPRESORA, &EstadoImpresora::ErrorMecanico},
    {Impresora::BIT_IMPRESORA_OFF_LINE, &EstadoImpresora::FueraDeLinea},
    {Impresora::BIT_FALTA_PAPEL_JOURNAL, &EstadoImpresora::FaltaPapelAuditoria},
    {Impresora::BIT_FALTA_PAPEL_RECEIPT, &EstadoImpresora::FaltaPapelTique},
    {Impresora::BIT_TAPA_ABIERTA, &EstadoImpresora::TapaAbierta},
    {Impresora::BIT_CAJON_ABIERTO, &EstadoImpresora::CajonAbierto},
};

constexpr Mapa<EstadoFiscal> MapaFiscal[] = {
    {Fiscal::BIT_ERROR_MEMORIA_FISCAL, &EstadoFiscal::ErrorMemoriaFiscal},
    {Fiscal::BIT_ERROR_MEMORIA_TRABAJO, &EstadoFiscal::ErrorMemoriaTrabajo},
    {Fiscal::BIT_ERROR_MEMORIA_AUDITORIA, &EstadoFiscal::ErrorMemoriaAuditoria},
    {Fiscal::BIT_ERROR_GENERAL, &EstadoFiscal::ErrorGeneral},
    {Fiscal::BIT_ERROR_PARAMETRO, &EstadoFiscal::ErrorParametro},
    {Fiscal::BIT_ERROR_ESTADO, &EstadoFiscal::EstadoInvalido},
    {Fiscal::BIT_ERROR_ARITMETICO, &EstadoFiscal::ErrorAritmetico},
    {Fiscal::BIT_MEMORIA_FISCAL_LLENA, &EstadoFiscal::MemoriaFiscalLlena},
    {Fiscal::BIT_MEMORIA_FISCAL_CASI_LLENA, &EstadoFiscal::MemoriaFiscalCasiLlena},
    {Fiscal::BIT_MEMORIA_FISCAL_INICIALIZADA, &EstadoFiscal::MemoriaFiscalInicializada},
    {Fiscal::BIT_DOCUMENTO_FISCAL_ABIERTO, &EstadoFiscal::DocumentoFiscalAbierto},
    {Fiscal::BIT_DOCUMENTO_ABIERTO, &EstadoFiscal::DocumentoAbierto},
    {Fiscal::BIT_ERROR_EJECUCION, &EstadoFiscal::ComandoRechazado},
};

template <class Record, class Word, std::size_t N>
void Decode(Record& r, const Word& word, const Mapa<Record> (&mapa)[N]) {
  // Clearing first means no flag survives from a previous answer.
  r.Reiniciar();
  for (const Mapa<Record>& m : mapa) r.*m.Bandera = word.Test(m.Bit);
}

// Decodes the status of the protocol's last answer.
bool ReadStatus(const TrelkProtocol& protocol, InterfazImpresoraFiscal::Estados& estados) {
  std::uint16_t printer = 0;
  std::uint16_t fiscal = 0;
  // On failure, estados keeps whatever it held before.
  if (!protocol.GetStatusWords(printer, fiscal)) return false;
  Decode(estados.Impresora, Impresora(printer), MapaImpresora);
  Decode(estados.Fiscal, Fiscal(fiscal), MapaFiscal);
  return true;
}

// The waiting-state query, built once.
const TrelkDataContainer& QueryBusyState() {
  // A function-local static is built once, on first use, and the language makes that first build
  // thread-safe; every busy poll reuses it.
  static const TrelkDataContainer query(RG3561::CMD_CONSULTAR_ESTADO_ESPERA);
  return query;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Status records

void EstadoImpresora::Reiniciar() {
  Ocupada = ErrorMecanico = FueraDeLinea = FaltaPapelTique = FaltaPapelAuditoria = TapaAbierta = CajonAbierto =
      false;
}

const char* EstadoImpresora::ToString() const {
  // Joins the texts of the set flags, or gives the OK text when none is set.
  StringBuffer& b = NextBuffer();
  AddSet(b, *this, TextosImpresora);
  if (b.Empty()) b.Add(Get(Tr::PRINTER_STATUS_OK));
  return b.Get();
}

void EstadoFiscal::Reiniciar() {
  ErrorMemoriaFiscal = ErrorMemoriaTrabajo = ErrorMemoriaAuditoria = ErrorGeneral = ErrorParametro = EstadoInvalido =
      ErrorAritmetico = MemoriaFiscalInicializada = MemoriaFiscalLlena = MemoriaFiscalCasiLlena =
          DocumentoFiscalAbierto = DocumentoAbierto = ComandoRechazado = false;
}

const char* EstadoFiscal::ToString(TipoEstado tipo) const {
  StringBuffer& b = NextBuffer();
  const bool ejecucion = AnySet(*this, ErroresEjecucion);
  const bool memoria = AnySet(*this, ErroresMemoria);
  const bool estado = AnySet(*this, EstadoVisible);
  const bool errores = tipo == ERRORES_DE_EJECUCION || tipo == TODO;
  if (ejecucion && errores) AddSet(b, *this, ErroresEjecucion);
  // The bare rejection text appears only when no specific execution error accounts for it.
  if (!ejecucion && ComandoRechazado && errores) b.Add(Get(Tr::FISCAL_STATUS_COMMAND_REJECTED));
  // In an execution-error text, memory errors explain a rejection only when no execution error
  // does.
  if ((tipo == ERRORES_DE_EJECUCION && memoria && !ejecucion && ComandoRechazado) || (tipo == BLOQUEOS && memoria) ||
      tipo == TODO)
    AddSet(b, *this, ErroresMemoria);
  if (estado && (tipo == ESTADO || tipo == TODO)) AddSet(b, *this, TextosEstado);
  if (b.Empty()) b.Add(Get(Tr::FISCAL_STATUS_OK));
  return b.Get();
}

// ---------------------------------------------------------------------------------------------
// The interface

InterfazImpresoraFiscal::InterfazImpresoraFiscal(TrelkProtocol& protocol) : Answer(0), Protocol(protocol) {}

void InterfazImpresoraFiscal::Abort() {
  // The flag is set before the protocol is told, so the busy loop sees it around its sleep.
  // EnviarComando clears it on entry, so it bears only on the command under way.
  Aborted = true;
  Protocol.Abort();
}

// Returns false on a failed send or unreadable status. When the printer refuses, it builds the
// error from the execution-error text and, if obtainable, the printer's own last-error
// description.
bool InterfazImpresoraFiscal::EnviarComando(const TrelkDataContainer& command) {
  Aborted = false;
  if (!Protocol.SendCommand(command)) return false;
  Answer = Protocol.GetAnswer();
  if (!GetLastStatus(Estado)) return false;
  if (!Estado.Fiscal.ComandoRechazado) return true;
  // A local copy, so the message does not depend on the ring buffer while more texts are built.
  char text[StringBuffer::MAX_STRING_BUFFER];
  std::snprintf(text, sizeof text, "%s", Estado.Fiscal.ToString(EstadoFiscal::ERRORES_DE_EJECUCION));
  // This sends its own query, which becomes the protocol's latest answer; Answer and Estado were
  // taken before it.
  const char* description = GetLastErrorDescription();
  if (description != nullptr)
    return Sorn::Error::SetWithContext(Error::INTERFACE_COMMAND_REJECTED, "%s [%s]", text, description);
  return Sorn::Error::SetWithContext(Error::INTERFACE_COMMAND_REJECTED, "%s", text);
}

namespace RG3561 {

ImpresoraFiscalBasica::ImpresoraFiscalBasica(TrelkProtocol& protocol) : InterfazImpresoraFiscal(protocol) {}

bool ImpresoraFiscalBasica::EnviarComando(const TrelkDataContainer& command) {
  if (!InterfazImpresoraFiscal::EnviarComando(command)) return false;
  // With automatic handling off, a busy answer is returned to the caller as is.
  if (!AutomaticBusyState) return true;
  // Polls with the waiting-state query until the protocol no longer reports busy; each poll
  // replaces Answer and Estado, so on return they hold the last poll's answer.
  while (Protocol.IsBusy()) {
    // Abort is checked on both sides of the sleep, so it takes effect without waiting for another
    // exchange.
    if (Aborted) return Sorn::Error::SetWithContext(Error::INTERFACE_COMMAND_ABORTED, "EnviarComando");
    Sorn::System::Sleep(ESPERA_CONSULTA);
    if (Aborted) return Sorn::Error::SetWithContext(Error::INTERFACE_COMMAND_ABORTED, "EnviarComando");
    if (!InterfazImpresoraFiscal::EnviarComando(QueryBusyState())) return false;
    if (BusyCallback != nullptr) BusyCallback();
  }
  return true;
}

bool ImpresoraFiscalBasica::Inicializar() {
  TrelkDataContainer query(CMD_CONSULTAR_ESTADO);
  // The query goes out in the interface's current character set.
  query.SetEncoding(CurrentCharset);
  // Whatever happened before, the first exchange and the skipped number bring the printer and the
  // protocol to one sequence state.
  EnviarComando(query);
  Protocol.IncrementSequence();
  // Only the second exchange's result counts.
  return EnviarComando(query);
}

bool ImpresoraFiscalBasica::GetLastStatus(Estados& estados) { return ReadStatus(Protocol, estados); }

// Null when the query cannot be sent, its own status shows a rejection, or the answer has no
// fields. It goes through the protocol directly, not EnviarComando, so a refusal here cannot start
// another error query.
const char* ImpresoraFiscalBasica::GetLastErrorDescription() {
  const TrelkDataContainer query(CMD_CONSULTAR_ULTIMO_ERROR);
  if (!Protocol.SendCommand(query)) return nullptr;
  Estados local;
  // A local record, so the interface's Estado still describes the command that was refused.
  if (!ReadStatus(Protocol, local) || local.Fiscal.ComandoRechazado) return nullptr;
  const TrelkDataContainer& answer = Protocol.GetAnswer();
  if (answer.GetNumberOfFields() == 0) return nullptr;

  char descripcion[StringBuffer::MAX_STRING_BUFFER], contexto[StringBuffer::MAX_STRING_BUFFER],
      parametro[StringBuffer::MAX_STRING_BUFFER];
  // Taken whole, then bounded as every error text is.
  const auto copy = [&answer](char (&target)[StringBuffer::MAX_STRING_BUFFER], unsigned n) {
    const std::string_view field = answer.GetWholeField(n);
    // The precision bounds the copy to the field's length, and snprintf cuts it to 1023 characters
    // plus the NUL.
    std::snprintf(target, sizeof target, "%.*s", static_cast<int>(field.size()), field.data());
  };
  copy(descripcion, ConsultarUltimoError::OUT_DESCRIPCION);
  copy(contexto, ConsultarUltimoError::OUT_CONTEXTO);
  copy(parametro, ConsultarUltimoError::OUT_NOMBRE_PARAMETRO);

  // Four extra bytes hold " (", ")" and the NUL around a context of up to 1023 characters.
  char sufijo[StringBuffer::MAX_STRING_BUFFER + 4] = "";
  if (contexto[0] != '\0') std::snprintf(sufijo, sizeof sufijo, " (%s)", contexto);
  // Room for the longest result: 1023 + 2 + 1023 + 1026 = 3074 characters plus the NUL, within
  // 3080, so nothing is cut here.
  char texto[3 * StringBuffer::MAX_STRING_BUFFER + 8];
  if (parametro[0] != '\0')
    std::snprintf(texto, sizeof texto, "%s: %s%s", parametro, descripcion, sufijo);
  else
    std::snprintf(texto, sizeof texto, "%s%s", descripcion, sufijo);
  // The final text is cut to 1023 characters as it enters the ring buffer.
  StringBuffer& b = NextBuffer();
  b.Add(texto);
  return b.Get();
}

}  // namespace RG3561

}  // namespace Vexa::Argentina
