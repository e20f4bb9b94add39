// Text forms of the bit-set words, and the words by identifier.
#include <cstring>
#include <string_view>

#include <sorn/ascii.h>
#include <sorn/ascii_case.h>
#include <sorn/circular_buffer.h>
#include <sorn/thread_local_pointer.h>
#include <vexa/argentina/bits_comandos_fiscales_RG3561.h>

namespace Vexa::Argentina::RG3561 {

namespace {

// Each thread's pool of bit-field texts: 32 slots of 128 characters.
constexpr unsigned SLOT = 128;
Sorn::ThreadLocalPointer<Sorn::CircularChars<SLOT, 32u>> LocalData;

// Room for a text of n characters and its NUL, in whole slots, so that the longest list of names
// is never cut. Null only if the pool were smaller than the text.
char* Espacio(unsigned n) {
  const unsigned slots = (n + 1 + SLOT - 1) / SLOT;
  return LocalData.GetPointer()->GetBuf(slots * SLOT);
}

}  // namespace

namespace Detalle {

const char* TextoBits(std::uint64_t palabra, unsigned bits, const char* const* nombres,
                      bool Symbolic) {
  if (!Symbolic) {
    const unsigned digitos = bits / 4;
    char* t = Espacio(digitos);
    if (t == nullptr) return "";
    for (unsigned i = 0; i < digitos; ++i)
      t[i] = Sorn::ASCII::HexDigit(static_cast<unsigned>(palabra >> (4 * (digitos - 1 - i))));
    t[digitos] = '\0';
    return t;
  }
  unsigned largo = 0;
  for (unsigned n = 1; n <= bits; ++n)
    if ((palabra >> (n - 1) & 1) != 0 && nombres[n - 1] != nullptr)
      largo += (largo != 0 ? 1 : 0) + static_cast<unsigned>(std::strlen(nombres[n - 1]));
  char* t = Espacio(largo);
  if (t == nullptr) return "";
  char* p = t;
  for (unsigned n = 1; n <= bits; ++n) {
    if ((palabra >> (n - 1) & 1) == 0 || nombres[n - 1] == nullptr) continue;
    if (p != t) *p++ = ' ';
    const std::size_t l = std::strlen(nombres[n - 1]);
    std::memcpy(p, nombres[n - 1], l);
    p += l;
  }
  *p = '\0';
  return t;
}

bool LeerBits(const char* texto, unsigned bits, const char* const* nombres, std::uint64_t& palabra) {
  if (texto == nullptr) return false;
  const std::size_t largo = std::strlen(texto);
  if (largo <= bits / 4) {
    std::uint64_t valor = 0;
    std::size_t i = 0;
    for (; i < largo && Sorn::ASCII::IsHexDigit(texto[i]); ++i)
      valor = valor << 4 | static_cast<unsigned>(Sorn::ASCII::DigitValue(texto[i], 16));
    if (i == largo) {
      palabra = valor;
      return true;
    }
  }
  // Names separated by blanks; each whole word is looked up, and a word that names no bit is
  // passed over entirely.
  for (const char* p = texto; *p != '\0';) {
    while (*p == ' ') ++p;
    const char* inicio = p;
    while (*p != '\0' && *p != ' ') ++p;
    if (p == inicio) break;
    const std::string_view nombre(inicio, static_cast<std::size_t>(p - inicio));
    for (unsigned n = 1; n <= bits; ++n) {
      if (nombres[n - 1] != nullptr && Sorn::ASCII::EqualIgnoringCase(nombre, nombres[n - 1])) {
        palabra |= std::uint64_t{1} << (n - 1);
        break;
      }
    }
  }
  return palabra != 0;
}

unsigned BuscarBit(const char* nombre, unsigned bits, const char* const* nombres) {
  if (nombre == nullptr) return 0;
  for (unsigned n = 1; n <= bits; ++n)
    if (nombres[n - 1] != nullptr && Sorn::ASCII::EqualIgnoringCase(nombre, nombres[n - 1])) return n;
  return 0;
}

}  // namespace Detalle

namespace {

template <class T>
BitFieldInterface* Nueva() {
  return new BitField<T>(new T);
}

struct PalabraPorNombre {
  const char* ID;
  BitFieldInterface* (*Crear)();
};

constexpr PalabraPorNombre Palabras[] = {
    {Estado::Fiscal::ID, &Nueva<Estado::Fiscal>},
    {Estado::Impresora::ID, &Nueva<Estado::Impresora>},
    {Trelk_Funcs::AtributosDeTexto::ID, &Nueva<Trelk_Funcs::AtributosDeTexto>},
    {Trelk_Funcs::EstadoAuxiliar::ID, &Nueva<Trelk_Funcs::EstadoAuxiliar>},
};

}  // namespace

BitFieldInterface* GetBitField(const char* name) {
  if (name == nullptr) return nullptr;
  for (const PalabraPorNombre& p : Palabras)
    if (Sorn::ASCII::EqualIgnoringCase(name, p.ID)) return p.Crear();
  return nullptr;
}

}  // namespace Vexa::Argentina::RG3561
