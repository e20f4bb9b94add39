/*
 * Tests the RG3561 bit words (fiscal status, printer status, text attributes and auxiliary
 * status), both through their static members and through BitFieldInterface objects looked up by
 * name with GetBitField. They fix bit numbering from 1 at the least significant bit, name lookup
 * that ignores case and gives spare bits no name, the hexadecimal and symbolic text forms, how
 * text is parsed, how long returned texts stay valid, per-thread text storage, and how
 * out-of-range bit numbers and values are handled.
 */
#include <vexa/argentina/bits_comandos_fiscales_RG3561.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

namespace {

using namespace Vexa::Argentina::RG3561;
using Vexa::BitFieldInterface;

// The test owns what GetBitField returns; for an unknown id the pointer is null and the unique_ptr
// is empty.
std::unique_ptr<BitFieldInterface> Palabra(const char* id) {
  return std::unique_ptr<BitFieldInterface>(GetBitField(id));
}

TEST(BitWords, BitsAreNumberedFromTheLeastSignificant) {
  static_assert(sizeof(Estado::Fiscal) == 2 && sizeof(Trelk_Funcs::AtributosDeTexto) == 1);
  // Bit(n) is 1 shifted left by n - 1, so Bit(1) is 0x0001 and Bit(16) is 0x8000; 0 and any number
  // past the width give 0.
  static_assert(Estado::Fiscal::Bit(1) == 0x0001 && Estado::Fiscal::Bit(16) == 0x8000);
  static_assert(Estado::Fiscal::Bit(0) == 0 && Estado::Fiscal::Bit(17) == 0);
  static_assert(Trelk_Funcs::AtributosDeTexto::Bit(9) == 0);
  Estado::Fiscal f;
  EXPECT_EQ(0, f.ToInteger());
  f.Set(Estado::Fiscal::BIT_ERROR_EJECUCION, true);
  f.Set(Estado::Fiscal::BIT_ERROR_MEMORIA_FISCAL, true);
  // Bits 0 and 17 are out of range and change nothing, so only the two named bits are set, at bits
  // 1 and 16, giving 0x8001.
  f.Set(0, true);
  f.Set(17, true);
  EXPECT_EQ(0x8001, f.ToInteger());
  EXPECT_TRUE(f.Test(16));
  EXPECT_FALSE(f.Test(17));
  EXPECT_FALSE(f.Test(0));
  f.Set(16, false);
  EXPECT_EQ(0x0001, f.ToInteger());
  // Both construction from an integer and assignment replace the whole word; 0x0008 is bit 4.
  Estado::Impresora p(0x4101);
  EXPECT_TRUE(p.Test(Estado::Impresora::BIT_CAJON_ABIERTO));
  p = 0x0008;
  EXPECT_TRUE(p.Test(Estado::Impresora::BIT_IMPRESORA_OFF_LINE));
  EXPECT_EQ(8u, Trelk_Funcs::AtributosDeTexto::GetNumberOfBits());
  EXPECT_STREQ("EstadoAuxiliar", Trelk_Funcs::EstadoAuxiliar::GetID());
}

TEST(BitWords, BitNames) {
  // Name lookup ignores case: "ERRORGENERAL" is bit 4. A spare name, an empty or null text, or a
  // name with a trailing space all give 0.
  EXPECT_EQ(4u, Estado::Fiscal::FromBitName("ERRORGENERAL"));
  EXPECT_EQ(0u, Estado::Fiscal::FromBitName("SinUso1"));
  EXPECT_EQ(0u, Estado::Fiscal::FromBitName(""));
  EXPECT_EQ(0u, Estado::Fiscal::FromBitName(nullptr));
  EXPECT_EQ(0u, Estado::Fiscal::FromBitName("ErrorGeneral "));
  // BitName gives null for an unnamed bit (11) and for numbers out of range (0, 17).
  EXPECT_EQ(nullptr, Estado::Fiscal::BitName(11));
  EXPECT_EQ(nullptr, Estado::Fiscal::BitName(0));
  EXPECT_EQ(nullptr, Estado::Fiscal::BitName(17));
  EXPECT_STREQ("OrLogico", Estado::Impresora::BitName(Estado::Impresora::BIT_OR_LOGICO));
  EXPECT_STREQ("Negrita", Trelk_Funcs::AtributosDeTexto::BitName(4));
  EXPECT_EQ(nullptr, Trelk_Funcs::AtributosDeTexto::BitName(5));
  // Bit 7 is 0x40, the value the Parsing test expects for the same name.
  EXPECT_EQ(7u, Trelk_Funcs::EstadoAuxiliar::FromBitName("cajeroactivo"));
}

TEST(BitWords, TextForms) {
  struct Case {
    const char* id;
    unsigned valor;
    const char* hex;
    const char* nombres;
  } const cases[] = {
      {"Fiscal", 0x8001, "8001", "ErrorMemoriaFiscal ErrorEjecucion"},
      {"Impresora", 0x4101, "4101", "ImpresoraOcupada TapaAbierta CajonAbierto"},
      {"AtributosDeTexto", 0x0A, "0A", "DobleAncho Negrita"},
      {"EstadoAuxiliar", 0, "0000", ""},
      {"Impresora", 0x0002, "0002", ""},  // a spare bit has no name to show
      {"AtributosDeTexto", 0xF8, "F8", "Negrita"},
  };
  // The hexadecimal form is upper-case with two digits per byte of the word, so "0A" for 8 bits
  // and "0000" for 16. The symbolic form lists the names of set bits from the lowest, one space
  // apart, and skips unnamed bits: 0xF8 sets bits 4 to 8, and only bit 4 has a name.
  for (const Case& c : cases) {
    auto w = Palabra(c.id);
    ASSERT_NE(nullptr, w);
    w->SetBits(c.valor);
    EXPECT_STREQ(c.hex, w->ToString(false)) << c.id;
    EXPECT_STREQ(c.nombres, w->ToString(true)) << c.id;
  }
}

TEST(BitWords, Parsing) {
  struct Case {
    const char* id;
    unsigned antes;
    const char* texto;
    bool ok;
    unsigned despues;
  } const cases[] = {
      {"AtributosDeTexto", 0, "negrita doblEANCHO", true, 0x0A},
      {"AtributosDeTexto", 0x33, "", true, 0},             // hexadecimal path: the whole word
      {"AtributosDeTexto", 0, "1F", true, 0x1F},           // spare bit 5 included
      {"AtributosDeTexto", 0, "1f", true, 0x1F},
      {"AtributosDeTexto", 0, "01F", false, 0},            // three digits: taken as a name
      {"Fiscal", 0, "8001", true, 0x8001},
      {"Fiscal", 0, "18001", false, 0},                    // five digits: taken as a name
      {"Fiscal", 0, "  ErrorGeneral    ErrorEstado  ", true, 0x0028},
      {"Fiscal", 0, "Nada Tampoco", false, 0},
      {"Fiscal", 0x0001, "ErrorGeneral", true, 0x0009},    // names add to the word
      {"Fiscal", 0x0001, "Nada", true, 0x0001},            // an unknown word changes nothing
      {"Fiscal", 0, "SinUso1", false, 0},
      {"Fiscal", 0, "ErrorGeneral\tErrorEstado", false, 0},  // only the space separates
      {"EstadoAuxiliar", 0, "cajeroactivo", true, 0x40},
  };
  // Exactly two hex digits per byte, in either case, replace the whole word, and an empty text
  // gives 0. Any other text is split at spaces only, and each known name is ORed into the word
  // while unknown words are skipped. "01F" and "18001" are therefore read as unknown names, and a
  // tab leaves "ErrorGeneral\tErrorEstado" as a single unknown word.
  for (const Case& c : cases) {
    auto w = Palabra(c.id);
    w->SetBits(c.antes);
    w->FromString(c.texto);
    EXPECT_EQ(c.despues, w->GetBits()) << c.id << " '" << c.texto << "'";
  }
  Trelk_Funcs::AtributosDeTexto a(0x05);
  EXPECT_TRUE(a.FromString("Centrado"));
  EXPECT_EQ(0x05, a.ToInteger());
  // A null text is refused.
  EXPECT_FALSE(a.FromString(nullptr));
  Estado::Fiscal f;
  // On a cleared word, a text naming no bit returns false and leaves the word at 0.
  EXPECT_FALSE(f.FromString("Nada"));
  EXPECT_EQ(0, f.ToInteger());
}

// A word longer than any bit name is one word: it is passed over whole, never cut into pieces
// that happen to name bits.
TEST(BitWords, LongWordsAreNeverSplitIntoNames) {
  // The x's make each text a single word that only contains a bit name. In the second text
  // ErrorEstado (0x0020) stands apart after a space, so it is the only name read, whatever the
  // padding.
  for (unsigned padding : {1u, 100u, 115u, 126u, 127u, 200u, 300u}) {
    const std::string prefix(padding, 'x');
    for (const char* name : {"ErrorGeneral", "ErrorEjecucion"}) {
      Estado::Fiscal f;
      const std::string texto = prefix + name;
      EXPECT_FALSE(f.FromString(texto.c_str())) << padding << name;
      EXPECT_EQ(0, f.ToInteger()) << padding << name;
      const std::string dos = std::string(name) + prefix + " ErrorEstado";
      EXPECT_TRUE(f.FromString(dos.c_str()));
      EXPECT_EQ(0x0020, f.ToInteger()) << padding << name;
    }
  }
}

// The symbolic text holds every set bit, even the longest list, and reads back to the same word.
TEST(BitWords, TheLongestListsAreWholeAndReadBack) {
  for (const char* id : {"Fiscal", "Impresora", "AtributosDeTexto", "EstadoAuxiliar"}) {
    auto w = Palabra(id);
    std::uint64_t nombrados = 0;
    std::size_t largo = 0;
    // The expected length is the sum of the named bits' name lengths plus one space between each
    // pair, and the expected word holds only those named bits.
    for (unsigned n = 1; n <= w->GetNumberOfBits(); ++n) {
      if (const char* b = w->ToStringBit(n)) {
        nombrados |= std::uint64_t{1} << (n - 1);
        largo += std::string(b).size() + (largo != 0 ? 1 : 0);
      }
    }
    // SetBits keeps only the word's own width, so all ones sets every bit; reading the text back
    // gives the named bits alone.
    w->SetBits(~std::uint64_t{0});
    const std::string texto = w->ToString(true);
    EXPECT_EQ(largo, texto.size()) << id;
    auto back = Palabra(id);
    back->FromString(texto.c_str());
    EXPECT_EQ(nombrados, back->GetBits()) << id;
  }
  // 0x7F sets auxiliary bits 1 to 7, which are all its named bits; 0xFFFF sets all 13 named fiscal
  // bits.
  Trelk_Funcs::EstadoAuxiliar aux(0x7F);
  EXPECT_EQ(155u, std::string(aux.ToString(true)).size());
  Estado::Fiscal fiscal(0xFFFF);
  EXPECT_EQ(239u, std::string(fiscal.ToString(true)).size());
}

TEST(BitWords, TextsStayValidForThirtyOneMoreSlots) {
  Estado::Fiscal f(0xFFFF);
  // ToString returns a pointer into slots that later conversions reuse in turn. Here 29 one-slot
  // texts follow the two-slot one, and the first text must still read as it was copied.
  const char* largo = f.ToString(true);  // two slots
  const std::string copia = largo;
  Estado::Impresora p(0x0001);
  for (int i = 0; i < 29; ++i) p.ToString(true);
  EXPECT_EQ(copia, largo);
}

TEST(BitWords, EachThreadConvertsInItsOwnPool) {
  Trelk_Funcs::AtributosDeTexto a(0x0A);
  const char* mio = a.ToString(true);
  const char* otro = nullptr;
  std::string textoOtro;
  // The pointer taken in the other thread differs from this thread's, and its 100 further
  // conversions leave this thread's text whole; 0x01 is bit 1, BorradoTexto.
  std::thread t([&] {
    Trelk_Funcs::AtributosDeTexto b(0x01);
    otro = b.ToString(true);
    textoOtro = otro;
    for (int i = 0; i < 100; ++i) b.ToString(false);
  });
  t.join();
  EXPECT_NE(mio, otro);
  EXPECT_STREQ("DobleAncho Negrita", mio);
  EXPECT_EQ("BorradoTexto", textoOtro);
}

TEST(BitWords, InterfaceByIdentifier) {
  struct Case {
    const char* nombre;
    const char* id;
    unsigned bits;
    unsigned nombrados;
  } const cases[] = {
      {"Fiscal", "Fiscal", 16, 13},
      {"IMPRESORA", "Impresora", 16, 8},
      {"atributosdetexto", "AtributosDeTexto", 8, 4},
      {"estadoauxiliar", "EstadoAuxiliar", 16, 7},
  };
  // Lookup ignores case. SetBits(0x123456789) keeps the low 8 or 16 bits, giving 0x89 or 0x6789.
  // Set with bit 0, width + 1 or all ones does nothing, so only the top bit remains, for example
  // 0x8000 at 16 bits.
  for (const Case& c : cases) {
    auto w = Palabra(c.nombre);
    ASSERT_NE(nullptr, w) << c.nombre;
    EXPECT_STREQ(c.id, w->GetID());
    EXPECT_EQ(c.bits, w->GetNumberOfBits());
    EXPECT_EQ(0u, w->GetBits());
    w->SetBits(0x123456789ull);
    EXPECT_EQ(c.bits == 8 ? 0x89u : 0x6789u, w->GetBits());
    w->SetBits(0);
    w->Set(c.bits, true);
    w->Set(c.bits + 1, true);
    w->Set(0, true);
    w->Set(~std::uint64_t{0}, true);
    EXPECT_EQ(std::uint64_t{1} << (c.bits - 1), w->GetBits());
    EXPECT_TRUE(w->Test(c.bits));
    EXPECT_FALSE(w->Test(c.bits + 1));
    EXPECT_FALSE(w->Test(std::uint64_t{1} << 40));
    EXPECT_EQ(nullptr, w->ToStringBit(0));
    EXPECT_EQ(nullptr, w->ToStringBit(c.bits + 1));
    EXPECT_EQ(nullptr, w->ToStringBit(std::uint64_t{1} << 33));
    unsigned nombrados = 0;
    // For every named bit, FromStringBit gives back its number, parsing the name sets that bit
    // alone, and the symbolic form is the name by itself.
    for (unsigned bit = 1; bit <= c.bits; ++bit) {
      const char* nombre = w->ToStringBit(bit);
      if (nombre == nullptr) continue;
      ++nombrados;
      EXPECT_EQ(bit, w->FromStringBit(nombre)) << nombre;
      w->SetBits(0);
      w->FromString(nombre);
      EXPECT_EQ(std::uint64_t{1} << (bit - 1), w->GetBits()) << nombre;
      EXPECT_STREQ(nombre, w->ToString(true));
    }
    EXPECT_EQ(c.nombrados, nombrados) << c.id;
  }
  // The lookup matches whole names only, so a prefix, an empty name, a trailing space or an added
  // letter all give null.
  for (const char* nada : {"Estado", "", "Fiscal ", "FiscalX"}) EXPECT_EQ(nullptr, GetBitField(nada)) << nada;
  EXPECT_EQ(nullptr, GetBitField(nullptr));
}

}  // namespace
