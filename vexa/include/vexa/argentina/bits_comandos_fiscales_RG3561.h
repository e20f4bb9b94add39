// The bit-set words of the command model: the printer and fiscal status words of every answer,
// and the text attributes and auxiliary status that travel as fields. Bits are numbered from 1 at
// the least significant bit. On the packet wire a word is upper-case hexadecimal of width/4
// digits; in documents and on display it is the list of the names of its set bits.
#pragma once

#include <cstdint>

#include <vexa/bits.h>

namespace Vexa::Argentina::RG3561 {

namespace Detalle {

// Conversions shared by all words; nombres holds the name of each bit (null for a spare bit).
// Texts come from the calling thread's pool of bit-field texts.
const char* TextoBits(std::uint64_t palabra, unsigned bits, const char* const* nombres,
                      bool Symbolic);
bool LeerBits(const char* texto, unsigned bits, const char* const* nombres,
              std::uint64_t& palabra);
unsigned BuscarBit(const char* nombre, unsigned bits, const char* const* nombres);

}  // namespace Detalle

// Behaviour common to the words. Palabra gives its identifier ID and the bit names Nombres.
template <class Palabra, class W, unsigned N>
class PalabraDeBits {
 public:
  using Entero = W;

  constexpr PalabraDeBits() = default;
  constexpr PalabraDeBits(W w) : palabra(w) {}
  Palabra& operator=(W w) {
    palabra = w;
    return static_cast<Palabra&>(*this);
  }

  static constexpr unsigned GetNumberOfBits() { return N; }
  static constexpr const char* GetID() { return Palabra::ID; }
  constexpr W ToInteger() const { return palabra; }

  // Mask of bit n; 0 outside 1..N.
  static constexpr W Bit(unsigned n) { return n >= 1 && n <= N ? static_cast<W>(1u << (n - 1)) : 0; }
  constexpr bool Test(unsigned n) const { return (palabra & Bit(n)) != 0; }
  constexpr void Set(unsigned n, bool On) {
    palabra = static_cast<W>(On ? palabra | Bit(n) : palabra & ~Bit(n));
  }

  // Name of bit n; null for a spare bit or a number outside 1..N.
  static constexpr const char* BitName(unsigned n) {
    return n >= 1 && n <= N ? Palabra::Nombres[n - 1] : nullptr;
  }
  // Number of the bit named name, ASCII case ignored; 0 when no bit has that name.
  static unsigned FromBitName(const char* name) { return Detalle::BuscarBit(name, N, Palabra::Nombres); }

  // Hexadecimal of N/4 digits, or the names of the set bits joined by one blank (spare bits are
  // not shown). The text lives in the calling thread's pool of bit-field texts.
  const char* ToString(bool Symbolic) const {
    return Detalle::TextoBits(palabra, N, Palabra::Nombres, Symbolic);
  }
  // At most N/4 hexadecimal digits (the empty text is 0) set the whole word; any other text is a
  // list of bit names separated by blanks, each adding its bit (unknown words are ignored).
  // False when that list leaves the word at 0.
  bool FromString(const char* text) {
    std::uint64_t w = palabra;
    const bool ok = Detalle::LeerBits(text, N, Palabra::Nombres, w);
    palabra = static_cast<W>(w);
    return ok;
  }

 private:
  W palabra = 0;
};

namespace Estado {

// Fiscal status word of every answer.
class Fiscal : public PalabraDeBits<Fiscal, std::uint16_t, 16> {
 public:
  using PalabraDeBits::PalabraDeBits;
  using PalabraDeBits::operator=;

  enum Bits {
    BIT_ERROR_MEMORIA_FISCAL = 1,
    BIT_ERROR_MEMORIA_TRABAJO = 2,
    BIT_ERROR_MEMORIA_AUDITORIA = 3,
    BIT_ERROR_GENERAL = 4,
    BIT_ERROR_PARAMETRO = 5,
    BIT_ERROR_ESTADO = 6,
    BIT_ERROR_ARITMETICO = 7,
    BIT_MEMORIA_FISCAL_LLENA = 8,
    BIT_MEMORIA_FISCAL_CASI_LLENA = 9,
    BIT_MEMORIA_FISCAL_INICIALIZADA = 10,
    BIT_DOCUMENTO_FISCAL_ABIERTO = 13,
    BIT_DOCUMENTO_ABIERTO = 14,
    BIT_ERROR_EJECUCION = 16,
  };
  static constexpr const char* ID = "Fiscal";
  static constexpr const char* Nombres[16] = {
      "ErrorMemoriaFiscal", "ErrorMemoriaTrabajo", "ErrorMemoriaAuditoria", "ErrorGeneral",
      "ErrorParametro", "ErrorEstado", "ErrorAritmetico", "MemoriaFiscalLlena",
      "MemoriaFiscalCasiLlena", "MemoriaFiscalInicializada", nullptr, nullptr,
      "DocumentoFiscalAbierto", "DocumentoAbierto", nullptr, "ErrorEjecucion",
  };
};

// Printer status word of every answer.
class Impresora : public PalabraDeBits<Impresora, std::uint16_t, 16> {
 public:
  using PalabraDeBits::PalabraDeBits;
  using PalabraDeBits::operator=;

  enum Bits {
    BIT_IMPRESORA_OCUPADA = 1,
    BIT_ERROR_IMPRESORA = 3,
    BIT_IMPRESORA_OFF_LINE = 4,
    BIT_FALTA_PAPEL_JOURNAL = 5,
    BIT_FALTA_PAPEL_RECEIPT = 6,
    BIT_TAPA_ABIERTA = 9,
    BIT_CAJON_ABIERTO = 15,
    BIT_OR_LOGICO = 16,
  };
  static constexpr const char* ID = "Impresora";
  static constexpr const char* Nombres[16] = {
      "ImpresoraOcupada", nullptr, "ErrorImpresora", "ImpresoraOffLine", "FaltaPapelJournal",
      "FaltaPapelReceipt", nullptr, nullptr, "TapaAbierta", nullptr, nullptr, nullptr, nullptr,
      nullptr, "CajonAbierto", "OrLogico",
  };
};

}  // namespace Estado

namespace Trelk_Funcs {

// Attributes of a printed line of text.
class AtributosDeTexto : public PalabraDeBits<AtributosDeTexto, std::uint8_t, 8> {
 public:
  using PalabraDeBits::PalabraDeBits;
  using PalabraDeBits::operator=;

  enum Bits {
    BIT_BORRADO_TEXTO = 1,
    BIT_DOBLE_ANCHO = 2,
    BIT_CENTRADO = 3,
    BIT_NEGRITA = 4,
  };
  static constexpr const char* ID = "AtributosDeTexto";
  static constexpr const char* Nombres[8] = {
      "BorradoTexto", "DobleAncho", "Centrado", "Negrita", nullptr, nullptr, nullptr, nullptr,
  };
};

// Auxiliary status of the status query's answer.
class EstadoAuxiliar : public PalabraDeBits<EstadoAuxiliar, std::uint16_t, 16> {
 public:
  using PalabraDeBits::PalabraDeBits;
  using PalabraDeBits::operator=;

  enum Bits {
    BIT_MEMORIA_AUDITORIA_LLENA = 1,
    BIT_MEMORIA_AUDITORIA_CASI_LLENA = 2,
    BIT_DATOS_CLIENTE_ALMACENADOS = 3,
    BIT_CODIGO_BARRAS_ALMACENADO = 4,
    BIT_MODO_ENTRENAMIENTO = 5,
    BIT_ULTIMO_COMPROBANTE_FUE_CANCELADO = 6,
    BIT_CAJERO_ACTIVO = 7,
  };
  static constexpr const char* ID = "EstadoAuxiliar";
  static constexpr const char* Nombres[16] = {
      "MemoriaAuditoriaLlena", "MemoriaAuditoriaCasiLlena", "DatosClienteAlmacenados",
      "CodigoBarrasAlmacenado", "ModoEntrenamiento", "UltimoComprobanteFueCancelado",
      "CajeroActivo", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
      nullptr,
  };
};

}  // namespace Trelk_Funcs

// A new cleared word of the type whose identifier is name ("Fiscal", "Impresora",
// "AtributosDeTexto", "EstadoAuxiliar"; ASCII case ignored) behind the interface; null for any
// other name. The caller owns the result and deletes it through the interface.
BitFieldInterface* GetBitField(const char* name);

}  // namespace Vexa::Argentina::RG3561
