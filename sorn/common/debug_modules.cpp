/*
 * Keeps a name and a description for each debug module number, in a table indexed by that number.
 * RegisterModule fills an entry and Init registers the built-in modules; ToString and
 * GetDescription fall back to a default ModuleInfo for numbers with no entry. FromString finds a
 * number by case-insensitive name, and FillModules lists the registered numbers in ascending
 * order.
 */
#include <sorn/debug_modules.h>

#include <sorn/ascii_case.h>
#include <sorn/cp437.h>

namespace Sorn::Debug {

namespace {

struct Entry {
  bool Registered;
  const char* Name;
  const char* Description;
};

// One entry per possible module number; constant-initialised, so usable from any static
// initialiser. Filled at start-up, read afterwards.
Entry Registry[MAX_MODULE_ID + 1] = {};

struct Registration {
  Modules Id;
  const char* Name;
  const char* Description;
};

constexpr Registration SystemModules[] = {
    {INIT, "INIT", "Secuencia de inicio del sistema"},
    {SYSTEM, "SYSTEM", "Abstracción de funciones de sistema operativo"_cp437},
    {IO, "IO", "Módulos de entrada/salida"_cp437},
    {STATE, "STATE", "Estado de los hilos de ejecución"_cp437},
    {HTTP, "HTTP", "Protocolo HTTP"},
    {SMTP, "SMTP", "Protocolo SMTP"},
    {CRYPTOGRAPHY, "CRYPTOGRAPHY",
     "Módulo de encriptación, administración de claves y firmas"_cp437},
};

}  // namespace

// Numbers past the table are ignored; registering a number again replaces its entry.
void RegisterModule(unsigned id, const char* name, const char* description) {
  if (id > MAX_MODULE_ID) return;
  Registry[id] = {true, name, description};
}

const char* ToString(unsigned id) {
  return id <= MAX_MODULE_ID && Registry[id].Registered ? Registry[id].Name : ModuleInfo{}.Name;
}

const char* GetDescription(unsigned id) {
  return id <= MAX_MODULE_ID && Registry[id].Registered ? Registry[id].Description
                                                        : ModuleInfo{}.Description;
}

// The lowest registered number whose name matches, ignoring case, wins; entries with a null name
// are skipped.
bool FromString(const char* name, unsigned& id) {
  if (name == nullptr) return false;
  for (unsigned i = 0; i <= MAX_MODULE_ID; ++i) {
    if (Registry[i].Registered && Registry[i].Name != nullptr && ASCII::EqualIgnoringCase(Registry[i].Name, name)) {
      id = i;
      return true;
    }
  }
  return false;
}

// Writes the numbers in ascending order, so ids needs room for MAX_MODULE_ID + 1 of them; returns
// how many were written.
unsigned FillModules(unsigned* ids) {
  unsigned n = 0;
  for (unsigned i = 0; i <= MAX_MODULE_ID; ++i)
    if (Registry[i].Registered) ids[n++] = i;
  return n;
}

void Init() {
  for (const Registration& r : SystemModules) RegisterModule(r.Id, r.Name, r.Description);
}

}  // namespace Sorn::Debug
