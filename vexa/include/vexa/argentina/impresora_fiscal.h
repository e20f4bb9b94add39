// The printer as the program sees it: send a command through either protocol, keep its answer,
// decode the printer and fiscal status into named flags with their texts, and fail with
// INTERFACE_COMMAND_REJECTED (with the printer's own description of the error) when the printer
// rejects a command. The RG 3561 implementation also knows the start-up sequence and can wait out
// the printer's waiting state by itself.
#pragma once

#include <sorn/ascii.h>

#include <vexa/data_container.h>
#include <vexa/trelk_protocol.h>

namespace Vexa::Argentina {

// Printer status flags.
struct EstadoImpresora {
  EstadoImpresora() { Reiniciar(); }
  void Reiniciar();
  // The texts of the set flags joined by "; ", or "OK". A per-thread text: valid until five more
  // status texts have been made on the same thread.
  const char* ToString() const;

  bool Ocupada;
  bool ErrorMecanico;
  bool FueraDeLinea;
  bool FaltaPapelTique;
  bool FaltaPapelAuditoria;
  bool TapaAbierta;
  bool CajonAbierto;
};

// Fiscal status flags.
struct EstadoFiscal {
  // What ToString tells: the memory errors that block the printer, the reasons a command was
  // rejected, the fiscal state, or everything.
  enum TipoEstado { BLOQUEOS = 0, ERRORES_DE_EJECUCION = 1, ESTADO = 2, TODO = 3 };

  EstadoFiscal() { Reiniciar(); }
  void Reiniciar();
  // The texts of the flags that the kind selects, joined by "; ", or "OK". A per-thread text, as
  // for EstadoImpresora.
  const char* ToString(TipoEstado tipo) const;

  bool ErrorMemoriaFiscal;
  bool ErrorMemoriaTrabajo;
  bool ErrorMemoriaAuditoria;
  bool ErrorGeneral;
  bool ErrorParametro;
  bool EstadoInvalido;
  bool ErrorAritmetico;
  bool MemoriaFiscalInicializada;
  bool MemoriaFiscalLlena;
  bool MemoriaFiscalCasiLlena;
  bool DocumentoFiscalAbierto;
  bool DocumentoAbierto;
  bool ComandoRechazado;
};

class InterfazImpresoraFiscal {
 public:
  struct Estados {
    EstadoFiscal Fiscal;
    EstadoImpresora Impresora;
  };

  // The protocol is used, never destroyed.
  explicit InterfazImpresoraFiscal(TrelkProtocol& protocol);
  virtual ~InterfazImpresoraFiscal() = default;
  InterfazImpresoraFiscal(const InterfazImpresoraFiscal&) = delete;
  InterfazImpresoraFiscal& operator=(const InterfazImpresoraFiscal&) = delete;

  // Brings the printer and the protocol to a known state.
  virtual bool Inicializar() = 0;
  // Sends the command and decodes the answer's status; true when it was answered and not
  // rejected. A rejection fails with INTERFACE_COMMAND_REJECTED after the answer and the status
  // have been kept.
  virtual bool EnviarComando(const TrelkDataContainer& command);
  // Character set of the containers the interface builds itself.
  virtual void SetEncoding(Sorn::ASCII::Charsets charset) { CurrentCharset = charset; }
  // The status of the protocol's last answer.
  virtual bool GetLastStatus(Estados& estados) = 0;
  // The printer's own description of its last error (a per-thread text); null when it gives none.
  virtual const char* GetLastErrorDescription() = 0;

  // The last answer's fields and command.
  const TrelkDataContainer& ObtenerRespuesta() const { return Answer; }
  // The status of the last command sent through EnviarComando.
  const Estados& ObtenerEstado() const { return Estado; }
  Sorn::ASCII::Charsets GetEncoding() const { return CurrentCharset; }
  TrelkProtocol& GetProtocol() { return Protocol; }
  const TrelkProtocol& GetProtocol() const { return Protocol; }
  // Stops the command in transit (called from the protocol's event handler).
  void Abort();

 protected:
  Estados Estado;
  TrelkDataContainer Answer;
  TrelkProtocol& Protocol;
  Sorn::ASCII::Charsets CurrentCharset = Sorn::ASCII::CP437;
  bool Aborted = false;
};

namespace RG3561 {

class ImpresoraFiscalBasica : public InterfazImpresoraFiscal {
 public:
  typedef void (*CallbackEstadoEspera)();

  // Milliseconds between two queries of the waiting state.
  static constexpr unsigned ESPERA_CONSULTA = 500;

  explicit ImpresoraFiscalBasica(TrelkProtocol& protocol);

  // A status query, one sequence number skipped, and the status query again.
  bool Inicializar() override;
  // With automatic waiting on, a command answered with the waiting state is followed by
  // waiting-state queries every ESPERA_CONSULTA ms (the callback after each) until the real
  // answer comes.
  bool EnviarComando(const TrelkDataContainer& command) override;
  bool GetLastStatus(Estados& estados) override;
  const char* GetLastErrorDescription() override;

  void ConfigurarEstadoEspera(bool automatic, CallbackEstadoEspera callback) {
    AutomaticBusyState = automatic;
    BusyCallback = callback;
  }

 protected:
  CallbackEstadoEspera BusyCallback = nullptr;
  bool AutomaticBusyState = false;
};

}  // namespace RG3561

}  // namespace Vexa::Argentina
