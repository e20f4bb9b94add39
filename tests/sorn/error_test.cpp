/*
 * Exercises the error registry, which maps each code to a module, an identifier, a text and the
 * application that registered it. It also exercises the current error each thread keeps, together
 * with a stack of up to ten saved errors. Tests run in the order written: the first checks lookups
 * before Init, a static object registers and sets a code before main, and the Registered fixture
 * calls Init once for both fixtures. Registrations are global, so later registrations stay visible
 * to the tests that follow.
 */
#include <sorn/cp437.h>
#include <sorn/errno.h>
#include <sorn/error.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace E = Sorn::Error;

namespace {

// A code this file registers from a static initialiser, before main and before Init.
constexpr E::ErrNo EarlyCode = 30000;

// Registered before main.
struct EarlyRegistration {
  // Registers code 30000 for application TEST in module 900, then makes it the current error,
  // showing both work from a static initialiser. A later test finds the registration still present
  // after Init.
  EarlyRegistration() {
    E::RegisterErrNo("TEST", 900, EarlyCode, "TEST_EARLY", "Registrado temprano");
    E::SetWithContext(EarlyCode, "before main");
  }
} early_registration;

// Runs first (tests run in the order written): the system codes are not registered yet.
TEST(ErrorRegistry, BeforeInitEveryLookupIsUnknown) {
  // If code 0 already belongs to SYSTEM, Init has run and the before-Init expectations cannot
  // hold, so the test skips.
  if (E::IsErrNoInModule(0, E::SYSTEM)) GTEST_SKIP() << "registered already";
  // Unregistered lookups answer unknown, while the application lookup answers Unknown with a
  // capital. FromID leaves its output untouched on failure, and OK still succeeds though code 0
  // has no text yet.
  EXPECT_STREQ("unknown", E::ToString(E::IO_READ_ERROR));
  EXPECT_STREQ("unknown", E::ToID(E::NO_CURRENT_ERROR));
  EXPECT_STREQ("Unknown", E::GetApplicationByErrNo(17));
  E::ErrNo c = 5;
  EXPECT_FALSE(E::FromID("IO_READ_ERROR", c));
  EXPECT_EQ(5u, c);
  EXPECT_TRUE(E::OK());
  EXPECT_STREQ("unknown", E::GetLastError().Description);
}

class Registered : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The function-local static runs Init only once, though SetUpTestSuite runs for Registered and
    // again for CurrentError.
    static bool done = (E::Init(), true);
    (void)done;
  }
};

class CurrentError : public Registered {};

TEST_F(Registered, StaticInitialisersMayRegisterAndSetErrors) {
  EXPECT_STREQ("Registrado temprano", E::ToString(EarlyCode));
  EXPECT_STREQ("TEST_EARLY", E::ToID(EarlyCode));
  EXPECT_STREQ("TEST", E::GetApplicationByErrNo(EarlyCode));
}

TEST_F(Registered, SystemCodesCarryTheirIdentifiersAndLocalTexts) {
  struct Row {
    E::ErrNo code;
    const char* id;
    const char* text;
  } const rows[] = {
      {0, "NO_CURRENT_ERROR", "No hay error"},
      {11, "SYSTEM_SEMAPHORE_ERROR", "Error de semáforo"_cp437},
      {16, "SYSTEM_SERVICE_ERROR", "Error de servicio"},
      {250, "IO_READ_ERROR", "Error de lectura"},
      {252, "IO_OPEN_ERROR", "Error de apertura"},
      {258, "IO_TIMEOUT_ERROR", "Tiempo de espera agotado"},
      {262, "IO_DISABLED", "Dispositivo deshabilitado"},
      {266, "IO_ABORTED", "Operación abortada"_cp437},
      {270, "IO_SESSION_ERROR", "Error de sesión"_cp437},
      {271, "IO_AMBIGUOUS_NAME", "Dos archivos responden al nombre"},
      {503, "SOCK_ERROR_CONNECT", "Error de conexión"_cp437},
      {509, "SOCK_LISTEN_ERROR", "Error de listen"},
      {752, "XML_BAD_ENCODING", "Codificación inválida o no soportada"_cp437},
      {760, "XML_EMPTY", "XML vacío"_cp437},
      {1001, "JSON_SYNTAX_ERROR", "Error de sintaxis"},
      {1259, "CRYPTOGRAPHY_RAND_GENERATOR_ERROR", "Error de generación de números aleatorios"_cp437},
      {1260, "CRYPTOGRAPHY_KEY_TOO_LARGE", "Tamaño de clave excede tamaño disponible"_cp437},
      {1502, "IMAGE_READ_ERROR", "Error de lectura de imagen"},
  };
  for (const Row& r : rows) {
    EXPECT_STREQ(r.id, E::ToID(r.code)) << r.code;
    EXPECT_STREQ(r.text, E::ToString(r.code)) << r.code;
  }
  // The accented letters are single local bytes.
  EXPECT_EQ(std::strlen("Error de sem?foro"), std::strlen(E::ToString(E::SYSTEM_SEMAPHORE_ERROR)));
  // "Error de sem" is 12 bytes, so index 12 is the accented letter, stored as the one byte 0xA0.
  // The string is as long as its ASCII shape with one placeholder.
  EXPECT_EQ('\xA0', E::ToString(E::SYSTEM_SEMAPHORE_ERROR)[12]);
}

TEST_F(Registered, EverySystemCodeIsRegisteredOnceInItsModule) {
  // For every table row, the identifier finds the code again, the code lies in its module, the
  // application is SORN, and codes rise strictly in table order.
  for (unsigned i = 0; i < E::SystemErrNoCount; ++i) {
    const E::SystemErrNo& row = E::SystemErrNos[i];
    E::ErrNo code = 99999;
    EXPECT_TRUE(E::FromID(row.Identifier, code)) << row.Identifier;
    EXPECT_EQ(row.Code, code) << row.Identifier;
    EXPECT_TRUE(E::IsErrNoInModule(row.Code, row.Module)) << row.Identifier;
    EXPECT_STREQ("SORN", E::GetApplicationByErrNo(row.Code));
    if (i > 0) {
      EXPECT_LT(E::SystemErrNos[i - 1].Code, row.Code);
    }
  }
  EXPECT_EQ(68u, E::SystemErrNoCount);

  // Codes from EarlyCode up are left out, so codes this file's tests register do not count. The
  // remaining 68 must match the table row by row, so the iteration runs in ascending code order
  // and holds nothing else below EarlyCode.
  std::vector<std::pair<E::ErrNo, E::Modules>> listed;
  Sorn::Map<E::ErrNo, E::Modules>::iterator it(E::GetAllErrors());
  for (bool more = it.first(); more; more = it.next())
    if (it.key() < EarlyCode) listed.emplace_back(it.key(), it.data());
  ASSERT_EQ(68u, listed.size());
  for (unsigned i = 0; i < listed.size(); ++i) {
    EXPECT_EQ(E::SystemErrNos[i].Code, listed[i].first);
    EXPECT_EQ(E::SystemErrNos[i].Module, listed[i].second);
  }
}

// A module's range runs from its lowest to its highest registered code. IO covers 250 to 271, so
// its midpoint 260 is inside, and 249 and 272 are not.
TEST_F(Registered, ModuleRangesSpanTheirCodes) {
  struct Range {
    E::Modules module;
    E::ErrNo lowest, highest;
  } const ranges[] = {
      {E::SYSTEM, 0, 16},        {E::IO, 250, 271},         {E::SOCK, 500, 509},
      {E::XML, 750, 760},        {E::JSON, 1000, 1002},     {E::CRYPTOGRAPHY, 1250, 1260},
      {E::IMAGE, 1500, 1502},
  };
  for (const Range& r : ranges) {
    EXPECT_TRUE(E::IsErrNoInModule(r.lowest, r.module)) << r.module;
    EXPECT_TRUE(E::IsErrNoInModule(r.highest, r.module)) << r.module;
    EXPECT_TRUE(E::IsErrNoInModule((r.lowest + r.highest) / 2, r.module)) << r.module;
    if (r.lowest > 0) {
      EXPECT_FALSE(E::IsErrNoInModule(r.lowest - 1, r.module)) << r.module;
    }
    EXPECT_FALSE(E::IsErrNoInModule(r.highest + 1, r.module)) << r.module;
  }
  EXPECT_FALSE(E::IsErrNoInModule(250, 7));  // no such module
}

// Code 17 has no entry but lies in SORN's span of 0 to 1502, so its application is found while
// ToString and ToID still answer unknown. EarlyCode + 1 falls past TEST's single code.
TEST_F(Registered, ApplicationsAreFoundByTheirCodeRanges) {
  struct Case {
    E::ErrNo code;
    const char* application;
  } const cases[] = {
      {0, "SORN"},     {17, "SORN"},  // unregistered, but inside SORN's range
      {1502, "SORN"},  {1503, "Unknown"}, {EarlyCode, "TEST"}, {EarlyCode + 1, "Unknown"},
      {4294967295u, "Unknown"},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.application, E::GetApplicationByErrNo(c.code)) << c.code;
  EXPECT_STREQ("unknown", E::ToString(17));
  EXPECT_STREQ("unknown", E::ToID(17));
}

// Identifiers match whole, ignoring case. A prefix, a longer name or an empty string fails and
// leaves the code at 12345.
TEST_F(Registered, IdentifiersAreFoundWithoutRegardToCase) {
  struct Case {
    const char* id;
    bool found;
    E::ErrNo code;
  } const cases[] = {
      {"io_read_error", true, 250}, {"Io_Open_Error", true, 252}, {"NO_CURRENT_ERROR", true, 0},
      {"xml_empty", true, 760},     {"IO_READ", false, 0},        {"IO_READ_ERRORS", false, 0},
      {"", false, 0},               {"nobody", false, 0},
  };
  for (const Case& c : cases) {
    E::ErrNo code = 12345;
    EXPECT_EQ(c.found, E::FromID(c.id, code)) << c.id;
    EXPECT_EQ(c.found ? c.code : 12345u, code) << c.id;
  }
}

// Registering 40005 and then 40001 widens module 910 and LATE's range to 40001 through 40005,
// taking in the unregistered 40003 but not 40000 or 40006. Registering 40005 again replaces both
// its text and its identifier, so LATE_A is no longer found.
TEST_F(Registered, ALaterRegistrationWidensRangesAndReplacesTexts) {
  EXPECT_STREQ("Unknown", E::GetApplicationByErrNo(40005));
  E::RegisterErrNo("LATE", 910, 40005, "LATE_A", "a");
  E::RegisterErrNo("LATE", 910, 40001, "LATE_B", "b");
  E::RegisterErrNo("LATE", 910, 40005, "LATE_C", "c");  // replaces LATE_A
  EXPECT_STREQ("LATE", E::GetApplicationByErrNo(40003));
  EXPECT_STREQ("Unknown", E::GetApplicationByErrNo(40006));
  EXPECT_TRUE(E::IsErrNoInModule(40003, 910));
  EXPECT_FALSE(E::IsErrNoInModule(40000, 910));
  EXPECT_STREQ("c", E::ToString(40005));
  EXPECT_STREQ("LATE_C", E::ToID(40005));
  E::ErrNo code = 0;
  EXPECT_FALSE(E::FromID("LATE_A", code));

  // A code moved to another module is looked up there.
  E::RegisterErrNo("LATE", 911, 40001, "LATE_D", "d");
  EXPECT_STREQ("d", E::ToString(40001));
  // GetAllErrors maps each code to its module, now 911 for 40001.
  EXPECT_EQ(911u, *E::GetAllErrors().const_find(40001));
}

// A typed null, so the call passes a null format pointer rather than a literal.
constexpr const char* NoFormat = nullptr;

// Each setter returns true only when the resulting code is 0. Contexts are cut to 255 characters:
// adding b to a 300-character context gives b [ and 252 x's, 255 in all, losing the closing
// bracket. SetAddingErrNo prefixes the old description, ChangeErrNo keeps the old context, OK
// takes the registered text of 0, and Set with an empty record leaves the description empty.
TEST_F(CurrentError, SettersStoreCodeTextAndContext) {
  const std::string long_text(300, 'x');
  struct Case {
    const char* name;
    std::function<bool()> set;
    bool result;
    E::ErrNo code;
    const char* description;
    std::string context;
  } const cases[] = {
      {"SetWithContext", [] { return E::SetWithContext(E::IO_OPEN_ERROR, "%s", "x"); }, false,
       252, "Error de apertura", "x"},
      {"code 0", [] { return E::SetWithContext(0, "fine %u", 1u); }, true, 0, "No hay error",
       "fine 1"},
      {"null format", [] { return E::SetWithContext(E::IO_OPEN_ERROR, NoFormat); }, false, 252,
       "Error de apertura", "No context given."},
      {"unregistered", [] { return E::SetWithContext(17, "u"); }, false, 17, "unknown", "u"},
      {"long context", [&] { return E::SetWithContext(E::IO_READ_ERROR, "%s", long_text.c_str()); },
       false, 250, "Error de lectura", std::string(255, 'x')},
      {"own context", [] { return E::SetWithContext(E::IO_SEEK_ERROR, "(%s)", E::GetLastError().Context); },
       false, 253, "Error de posicionamiento", "(a)"},
      {"adding context", [] { return E::SetAddingContext(E::IO_OPEN_ERROR, "%s", "b"); }, false,
       252, "Error de apertura", "b [a]"},
      {"adding to a long context",
       [&] {
         E::SetWithContext(E::IO_READ_ERROR, "%s", long_text.c_str());
         return E::SetAddingContext(E::IO_OPEN_ERROR, "b");
       },
       false, 252, "Error de apertura", "b [" + std::string(252, 'x')},
      {"adding errno", [] { return E::SetAddingErrNo(E::IO_OPEN_ERROR); }, false, 252,
       "Error de apertura", "Error de lectura: a"},
      {"change errno", [] { return E::ChangeErrNo(E::IO_OPEN_ERROR); }, false, 252,
       "Error de apertura", "a"},
      {"change to 0", [] { return E::ChangeErrNo(0); }, true, 0, "No hay error", "a"},
      {"OK", [] { return E::OK(); }, true, 0, "No hay error", ""},
      {"Set", [] { return E::Set(E::ErrInfo(E::IO_SEEK_ERROR, "s")); }, false, 253,
       "Error de posicionamiento", "s"},
      {"Set nothing", [] { return E::Set(E::ErrInfo()); }, true, 0, "", ""},
      {"Set own record", [] { return E::Set(E::GetLastError()); }, false, 250, "Error de lectura", "a"},
  };
  for (const Case& c : cases) {
    // Each case starts from IO_READ_ERROR with context a, which the expected contexts build on.
    // The (a) case shows a setter may format the current context into the new one.
    E::SetWithContext(E::IO_READ_ERROR, "a");
    EXPECT_EQ(c.result, c.set()) << c.name;
    const E::ErrInfo& e = E::GetLastError();
    EXPECT_EQ(c.code, e.Error) << c.name;
    EXPECT_STREQ(c.description, e.Description) << c.name;
    EXPECT_EQ(c.context, e.Context) << c.name;
  }
}

// A record built from a code looks up its text only for a nonzero code, so code 0 gets an empty
// description. A long context is cut to 255 characters.
TEST_F(CurrentError, RecordsAreBuiltFromACodeAndAContext) {
  const std::string long_text(300, 'y');
  struct Case {
    E::ErrInfo info;
    E::ErrNo code;
    const char* description;
    std::string context;
  } const cases[] = {
      {E::ErrInfo(), 0, "", ""},
      {E::ErrInfo(0, "zero"), 0, "", "zero"},  // not the registered text of 0
      {E::ErrInfo(E::IO_OPEN_ERROR, "ctx"), 252, "Error de apertura", "ctx"},
      {E::ErrInfo(17), 17, "unknown", ""},
      {E::ErrInfo(E::IO_READ_ERROR, long_text.c_str()), 250, "Error de lectura",
       std::string(255, 'y')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.code, c.info.Error);
    EXPECT_STREQ(c.description, c.info.Description);
    EXPECT_EQ(c.context, c.info.Context);
  }
}

// Push copies the current error and leaves it current. The eleventh Push fails without touching
// it, and the saved ten come back in reverse. Pop with nothing saved leaves a blank record: code 0
// with empty texts rather than the registered text of 0.
TEST_F(CurrentError, TenErrorsAreSavedAndRestoredInReverse) {
  for (unsigned i = 0; i < 10; ++i) {
    E::SetWithContext(E::IO_READ_ERROR + i, "saved %u", i);
    EXPECT_TRUE(E::Push()) << i;
    EXPECT_EQ(E::IO_READ_ERROR + i, E::GetLastError().Error);  // the current error stays
  }
  E::SetWithContext(E::IO_OPEN_ERROR, "eleventh");
  EXPECT_FALSE(E::Push());
  EXPECT_STREQ("eleventh", E::GetLastError().Context);

  for (unsigned i = 10; i-- > 0;) {
    E::Pop();
    EXPECT_EQ(E::IO_READ_ERROR + i, E::GetLastError().Error);
    EXPECT_EQ("saved " + std::to_string(i), E::GetLastError().Context);
  }
  E::SetWithContext(E::IO_OPEN_ERROR, "x");
  E::Pop();  // nothing saved: no error at all
  EXPECT_EQ(0u, E::GetLastError().Error);
  EXPECT_STREQ("", E::GetLastError().Description);
  EXPECT_STREQ("", E::GetLastError().Context);
  EXPECT_TRUE(E::Push());  // room again
  E::Pop();
}

// A new thread starts with a blank record and an empty stack, and its setters change only its own
// record, at its own address. Main's IO_OPEN_ERROR survives, and GetCurrent returns the same
// record as GetLastError.
TEST_F(CurrentError, EachThreadHasItsOwn) {
  E::SetWithContext(E::IO_OPEN_ERROR, "main");
  E::ErrInfo fresh(99, "untouched"), after_ok(99), after_set(99);
  const E::ErrInfo* record = nullptr;
  bool pushed = true;
  std::thread([&] {
    fresh = E::GetLastError();
    pushed = E::Push();
    E::Pop();
    E::OK();
    after_ok = E::GetLastError();
    E::SetWithContext(E::IO_READ_ERROR, "thread");
    after_set = E::GetLastError();
    record = &E::GetLastError();
  }).join();
  EXPECT_EQ(0u, fresh.Error);
  EXPECT_STREQ("", fresh.Description);
  EXPECT_STREQ("", fresh.Context);
  EXPECT_TRUE(pushed);  // a new thread's stack is empty
  EXPECT_STREQ("No hay error", after_ok.Description);
  EXPECT_STREQ("thread", after_set.Context);
  EXPECT_NE(&E::GetLastError(), record);
  EXPECT_EQ(252u, E::GetLastError().Error);
  EXPECT_STREQ("main", E::GetLastError().Context);
  EXPECT_EQ(&E::GetLastError(), &E::GetCurrent());
}

// What callers of a failing operation write.
bool Fails() { return E::SetWithContext(E::IO_TIMEOUT_ERROR, "%s %ld ms", "read", 2000L); }

TEST_F(CurrentError, AFailingOperationReturnsTheSetterResult) {
  EXPECT_FALSE(Fails());
  char line[300];
  std::snprintf(line, sizeof line, "%s: %s", E::GetLastError().Description, E::GetLastError().Context);
  EXPECT_STREQ("Tiempo de espera agotado: read 2000 ms", line);
}

}  // namespace
