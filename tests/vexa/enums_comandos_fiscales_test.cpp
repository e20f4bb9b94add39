/*
 * Tests the tables behind the RG3561 enumerations. ListaEnumeraciones lists each Enumeracion with
 * its members. TextoMiembro gives a member's code (digits for NUMERO types, one character
 * otherwise) or its name, and LeerMiembro parses a code or a name back to the value. The first
 * test walks every member of every table through both texts and both letter cases. The second uses
 * the typed ToString and FromString wrappers of single enumerations, and the third fixes the
 * parsing rules with cases that must succeed or fail.
 */
#include <vexa/argentina/enums_comandos_fiscales_RG3561.h>

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

namespace {

using namespace Vexa::Argentina::RG3561;

// Applies a character function such as tolower to each byte; the cast to unsigned char first keeps
// bytes above 127 from reaching f as negative values, which the <cctype> functions do not accept.
std::string Cambiar(const char* s, int (*f)(int)) {
  std::string r = s;
  for (char& c : r) c = static_cast<char>(f(static_cast<unsigned char>(c)));
  return r;
}

TEST(Enumerations, EveryMemberRoundTripsThroughBothTexts) {
  const auto lista = ListaEnumeraciones();
  // Expected totals are 48 enumerations here and 369 members below, so changing a table means
  // updating both counts.
  ASSERT_EQ(48u, lista.size());
  std::set<std::string> nombres;
  unsigned miembros = 0;
  for (const Enumeracion* e : lista) {
    // Enumeration names must be unique across the list.
    EXPECT_TRUE(nombres.insert(e->Nombre).second) << e->Nombre;
    for (const MiembroEnumeracion& m : e->Miembros) {
      ++miembros;
      const char* codigo = TextoMiembro(*e, m.Valor, false);
      const char* nombre = TextoMiembro(*e, m.Valor, true);
      ASSERT_NE(nullptr, codigo);
      EXPECT_STREQ(m.Nombre, nombre);
      // A NUMERO code is the value in decimal, e.g. 83 gives "83"; any other type's code is the
      // value as one character, e.g. 69 gives "E".
      if (e->Tipo == Codificacion::NUMERO)
        EXPECT_EQ(std::to_string(m.Valor), codigo) << e->Nombre;
      else
        EXPECT_EQ(std::string(1, static_cast<char>(m.Valor)), codigo) << e->Nombre;
      // Each member must parse back from its code, its name, and its name in all lower and all
      // upper case.
      for (const std::string& texto : {std::string(codigo), std::string(nombre), Cambiar(nombre, std::tolower),
                                       Cambiar(nombre, std::toupper)}) {
        // Seeded with -1 so that a LeerMiembro which succeeds without writing v fails the value
        // check.
        int v = -1;
        EXPECT_TRUE(LeerMiembro(*e, texto.c_str(), v)) << e->Nombre << " '" << texto << "'";
        EXPECT_EQ(m.Valor, v) << e->Nombre << " '" << texto << "'";
      }
    }
  }
  EXPECT_EQ(369u, miembros);
}

TEST(Enumerations, TypedConversionsUseTheirOwnEnumeration) {
  AFIP::TiposComprobante tipo = AFIP::FACTURA_A;
  EXPECT_STREQ("Tique", AFIP::ToString(AFIP::TIQUE, true));
  EXPECT_STREQ("83", AFIP::ToString(AFIP::TIQUE, false));
  // 5 is no member of TiposComprobante, so both the name form and the code form are null.
  EXPECT_EQ(nullptr, AFIP::ToString(static_cast<AFIP::TiposComprobante>(5), true));
  EXPECT_EQ(nullptr, AFIP::ToString(static_cast<AFIP::TiposComprobante>(5), false));
  // Leading zeros are accepted in numeric codes: "083" reads as 83.
  EXPECT_TRUE(AFIP::FromString("083", tipo));
  EXPECT_EQ(AFIP::TIQUE, tipo);
  EXPECT_STREQ("8010", AFIP::ToString(AFIP::FORMULARIO_CTD, false));
  EXPECT_EQ(nullptr, AFIP::ToString(static_cast<AFIP::Formularios>(8013), false));

  ECR::OperacionesCajero op = ECR::SALIDA;
  EXPECT_TRUE(ECR::FromString("E", op));
  // A character enumeration's value is the character's code, so "E" gives 69.
  EXPECT_EQ(69, op);

  Trelk_Funcs::Configuracion conf = Trelk_Funcs::LIMITE_BC;
  // Code "8" reads as the member named TimeoutEnvioRespuestaEnEspera, so FromString and ToString
  // work over the same table.
  EXPECT_TRUE(Trelk_Funcs::FromString("8", conf));
  EXPECT_STREQ("TimeoutEnvioRespuestaEnEspera", Trelk_Funcs::ToString(conf, true));
  EXPECT_EQ(Trelk_Funcs::NO_IMPRIME_NUMEROS_CODIGO, 32);
  // The member with value 32 has a blank as its code, so a code may be a space character.
  EXPECT_STREQ(" ", Trelk_Funcs::ToString(Trelk_Funcs::NO_IMPRIME_NUMEROS_CODIGO, false));
  EXPECT_EQ(Trelk_Funcs::II_VARIABLE_KIVA, 48);
}

TEST(Enumerations, ConversionRules) {
  struct Case {
    // Held by reference; each case refers directly to the shared EnumeracionDe<T> object for its
    // type.
    const Enumeracion& e;
    const char* texto;
    bool ok;
    int valor;
  } const cases[] = {
      // Integer codes: digits only, leading zeros allowed, the empty text is 0.
      {EnumeracionDe<AFIP::CondicionesIVA>, "7", true, 7},
      {EnumeracionDe<AFIP::CondicionesIVA>, "0000000000000000000000007", true, 7},
      {EnumeracionDe<AFIP::CondicionesIVA>, "3", false, 0},
      {EnumeracionDe<AFIP::CondicionesIVA>, "", true, 0},
      {EnumeracionDe<AFIP::CondicionesIVA>, "gravado", true, 7},
      {EnumeracionDe<AFIP::CondicionesIVA>, "GRAVADO", true, 7},
      {EnumeracionDe<AFIP::CondicionesIVA>, "-7", false, 0},
      {EnumeracionDe<AFIP::CondicionesIVA>, "+7", false, 0},
      {EnumeracionDe<AFIP::CondicionesIVA>, " 7", false, 0},
      {EnumeracionDe<AFIP::CondicionesIVA>, "7 ", false, 0},
      {EnumeracionDe<AFIP::CondicionesIVA>, "0x7", false, 0},
      {EnumeracionDe<AFIP::CondicionesIVA>, "Gravado ", false, 0},
      // A code beyond 32 bits fails; it never wraps round to a member (2^32 + 7, 2^64 + 7).
      {EnumeracionDe<AFIP::CondicionesIVA>, "4294967303", false, 0},
      {EnumeracionDe<AFIP::CondicionesIVA>, "18446744073709551623", false, 0},
      {EnumeracionDe<AFIP::CondicionesIVA>, "99999999999999999999999999999", false, 0},
      {EnumeracionDe<AFIP::TiposComprobante>, "4294967379", false, 0},
      // No member with code 0: the empty text and "0" are refused.
      {EnumeracionDe<AFIP::TiposResponsable>, "", false, 0},
      {EnumeracionDe<AFIP::TiposResponsable>, "0", false, 0},
      {EnumeracionDe<AFIP::TiposHabilitacion>, "", false, 0},
      {EnumeracionDe<Trelk_Funcs::Baudios>, "9600", true, 9600},
      {EnumeracionDe<Trelk_Funcs::Baudios>, "9601", false, 0},
      {EnumeracionDe<Trelk_Funcs::Baudios>, "", false, 0},
      {EnumeracionDe<Trelk_Funcs::Baudios>, "BAUDRATE9600", true, 9600},
      {EnumeracionDe<Trelk_Funcs::IdentificadorBloque>, "", true, 0},
      {EnumeracionDe<Trelk_Funcs::EstadosFiscales>, "", true, 0},
      {EnumeracionDe<Trelk_Funcs::TiposAutorizacionFacturaElectronica>, "no_autorizado", true, 0},
      {EnumeracionDe<Trelk_Funcs::TiposAutorizacionFacturaElectronica>, "NoAutorizado", false, 0},
      // Character codes: one character, compared exactly; no name is tried for one character.
      {EnumeracionDe<ECR::OperacionesCajero>, "E", true, 'E'},
      {EnumeracionDe<ECR::OperacionesCajero>, "e", false, 0},
      {EnumeracionDe<ECR::OperacionesCajero>, "X", false, 0},
      {EnumeracionDe<ECR::OperacionesCajero>, "entrada", true, 'E'},
      {EnumeracionDe<ECR::OperacionesCajero>, "SALIDA", true, 'S'},
      {EnumeracionDe<ECR::OperacionesCajero>, "", false, 0},
      {EnumeracionDe<ECR::OperacionesCajero>, "ES", false, 0},
      {EnumeracionDe<Trelk_Funcs::Capacidades>, "L", true, 'L'},
      {EnumeracionDe<Trelk_Funcs::Capacidades>, "l", true, 'l'},
      {EnumeracionDe<Trelk_Funcs::Capacidades>, "anchologo", true, 'L'},
      {EnumeracionDe<Trelk_Funcs::ImpresionNumeroCodigoDeBarras>, " ", true, ' '},
      {EnumeracionDe<Trelk_Funcs::ImpresionNumeroCodigoDeBarras>, "", false, 0},
      {EnumeracionDe<Trelk_Funcs::ImpresionNumeroCodigoDeBarras>, "  ", false, 0},
      {EnumeracionDe<Trelk_Funcs::ModosDeImpuestosInternos>, "%", true, '%'},
      {EnumeracionDe<Trelk_Funcs::ModosDeImpuestosInternos>, "$", true, '$'},
      {EnumeracionDe<Trelk_Funcs::ModosDeImpuestosInternos>, "0", true, '0'},
      {EnumeracionDe<Trelk_Funcs::SiNo>, "S", true, 'S'},
      {EnumeracionDe<Trelk_Funcs::SiNo>, "s", false, 0},
      {EnumeracionDe<Trelk_Funcs::SiNo>, "si", true, 'S'},
      {EnumeracionDe<Trelk_Funcs::TiposDeCodigoDeBarras>, "codigotipoean13", true, '1'},
  };
  for (const Case& c : cases) {
    // Seeded with -12345 so that a failed parse can be shown to leave v unchanged, while a
    // successful one must write the expected value.
    int v = -12345;
    EXPECT_EQ(c.ok, LeerMiembro(c.e, c.texto, v)) << c.e.Nombre << " '" << c.texto << "'";
    EXPECT_EQ(c.ok ? c.valor : -12345, v) << c.e.Nombre << " '" << c.texto << "'";
  }
  int v = 3;
  // A null text is refused, and v keeps its earlier value of 3.
  EXPECT_FALSE(LeerMiembro(EnumeracionDe<AFIP::CondicionesIVA>, nullptr, v));
  EXPECT_EQ(3, v);
}

}  // namespace
