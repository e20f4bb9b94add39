// The registry of error codes and each thread's current error.
#include <sorn/error.h>

#include <sorn/array.h>
#include <sorn/ascii_case.h>
#include <sorn/thread_local_pointer.h>

#include <cstdio>
#include <cstring>

namespace Sorn::Error {
namespace {

constexpr char Unknown[] = "unknown";

struct ApplicationInfo {
  const char* Name = "";
  // Lowest starts at the top of ErrNo's range and Highest at 0, so the first code Widen sees
  // becomes both bounds.
  ErrNo Lowest = 4294967295u;
  ErrNo Highest = 0;
};

struct ErrNoInfo {
  const char* Identifier = nullptr;
  const char* Text = nullptr;
};

// Copies share the code map.
struct ModuleInfo {
  ErrNo Lowest = 4294967295u;
  ErrNo Highest = 0;
  Map<ErrNo, ErrNoInfo> Codes;
};

struct Registry {
  Array<ApplicationInfo> Applications{0, 30};
  Map<Modules, ModuleInfo> ModuleMap;
  // Each code's module, as last registered; Lookup goes through it before reaching the module's
  // own Codes map.
  Map<ErrNo, Modules> ErrNoMap;
};

// Created on first use, so a static initialiser in any file may register, and never destroyed,
// so static destructors and exit handlers may still look codes up.
Registry& TheRegistry() {
  static Registry* const registry = new Registry;
  return *registry;
}

struct PerThreadInfo {
  Stack<ErrInfo, 10> Saved;
  ErrInfo Current;
};

ThreadLocalPointer<PerThreadInfo> LocalData;

ErrInfo& Current() { return LocalData.GetPointer()->Current; }

void Widen(ErrNo& lowest, ErrNo& highest, ErrNo code) {
  if (code < lowest) lowest = code;
  if (highest < code) highest = code;
}

const ErrNoInfo* Lookup(ErrNo code) {
  Registry& r = TheRegistry();
  const Modules* module = r.ErrNoMap.const_find(code);
  if (module == nullptr) return nullptr;
  const ModuleInfo* info = r.ModuleMap.const_find(*module);
  return info ? info->Codes.const_find(code) : nullptr;
}

// Copies text, cut to what the context holds.
void PutContext(ErrInfo& e, const char* text) {
  std::size_t n = std::strlen(text);
  // Context holds MAX_CONTEXT characters and a NUL; longer text loses its tail.
  if (n > ErrInfo::MAX_CONTEXT) n = ErrInfo::MAX_CONTEXT;
  std::memcpy(e.Context, text, n);
  e.Context[n] = '\0';
}

// Sets the current error to code with a ready context. The context may be built from the current
// record: callers format into a buffer of their own first.
bool Store(ErrNo code, const char* context) {
  ErrInfo& e = Current();
  e.Error = code;
  e.Description = ToString(code);
  PutContext(e, context);
  // True only for code 0, so a failing path can set the error and return the result as its own
  // false.
  return code == 0;
}

}  // namespace

ErrInfo::ErrInfo(ErrNo code, const char* context)
    : Error(code), Description(code != 0 ? ToString(code) : ""), Context{} {
  if (context != nullptr) PutContext(*this, context);
}

bool vSet(ErrNo code, const char* format, va_list args) {
  if (format == nullptr) return Store(code, "No context given.");
  char text[ErrInfo::MAX_CONTEXT + 1];
  std::vsnprintf(text, sizeof text, format, args);
  return Store(code, text);
}

bool SetWithContext(ErrNo code, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const bool result = vSet(code, format, args);
  va_end(args);
  return result;
}

bool Set(const ErrInfo& info) {
  Current() = info;
  return info.Error == 0;
}

bool SetAddingContext(ErrNo code, const char* format, ...) {
  char text[ErrInfo::MAX_CONTEXT + 1] = "";
  if (format != nullptr) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
  }
  char both[2 * ErrInfo::MAX_CONTEXT + 4];  // Store cuts it
  // The new context comes first, then the previous one in brackets: "open cfg" and "timeout" give
  // "open cfg [timeout]". Store keeps MAX_CONTEXT characters, so an over-long result loses the end
  // of the previous context.
  std::snprintf(both, sizeof both, "%s [%s]", text, Current().Context);
  return Store(code, both);
}

bool SetAddingErrNo(ErrNo code) {
  const ErrInfo& previous = Current();
  char both[2 * ErrInfo::MAX_CONTEXT + 3];  // Store cuts it
  // The previous description (up to 255 characters), a colon and the previous context become the
  // context of the new code.
  std::snprintf(both, sizeof both, "%.255s: %s", previous.Description, previous.Context);
  return Store(code, both);
}

bool ChangeErrNo(ErrNo code) {
  ErrInfo& e = Current();
  // Code and description change; the context stays as it was.
  e.Error = code;
  e.Description = ToString(code);
  return code == 0;
}

bool OK() { return Store(0, ""); }

const ErrInfo& GetLastError() { return Current(); }

const ErrInfo& GetCurrent() { return Current(); }

bool Push() {
  PerThreadInfo* t = LocalData.GetPointer();
  // Copies the current error onto the thread's saved stack and answers the stack's Push. Pop puts
  // the top back as current, so the two calls pair around code that may overwrite the error.
  return t->Saved.Push(t->Current);
}

void Pop() {
  PerThreadInfo* t = LocalData.GetPointer();
  t->Current = t->Saved.Pop();
}

bool RegisterErrNo(const char* application, Modules module, ErrNo code, const char* identifier,
                   const char* text) {
  Registry& r = TheRegistry();
  unsigned a = 0;
  while (a < r.Applications.size() && std::strcmp(r.Applications[a].Name, application) != 0) ++a;
  ApplicationInfo& app = r.Applications[a];  // one past the end appends
  Widen(app.Lowest, app.Highest, code);
  app.Name = application;

  // operator[] makes the module and code entries on first use; registering a code again overwrites
  // its identifier and text.
  ModuleInfo& m = r.ModuleMap[module];
  Widen(m.Lowest, m.Highest, code);
  ErrNoInfo& info = m.Codes[code];
  info.Identifier = identifier;
  info.Text = text;

  // A code registered under a second module moves to that module here, though the first module's
  // Codes and range still hold it.
  r.ErrNoMap[code] = module;
  return true;
}

const char* ToString(ErrNo code) {
  const ErrNoInfo* info = Lookup(code);
  return info ? info->Text : Unknown;
}

const char* ToID(ErrNo code) {
  const ErrNoInfo* info = Lookup(code);
  return info ? info->Identifier : Unknown;
}

bool FromID(const char* identifier, ErrNo& code) {
  if (identifier == nullptr) return false;
  Map<Modules, ModuleInfo>::iterator m(TheRegistry().ModuleMap);
  for (bool more = m.first(); more; more = m.next()) {
    Map<ErrNo, ErrNoInfo>::iterator c(m.data().Codes);
    for (bool any = c.first(); any; any = c.next()) {
      // Every module and every code is scanned; the first identifier that matches without regard
      // to case wins, in map order.
      if (ASCII::EqualIgnoringCase(c.data().Identifier, identifier)) {
        code = c.key();
        return true;
      }
    }
  }
  return false;
}

const char* GetApplicationByErrNo(ErrNo code) {
  const Registry& r = TheRegistry();
  for (unsigned a = 0; a < r.Applications.size(); ++a) {
    const ApplicationInfo& app = r.Applications[a];
    // These are ranges, not lists: a code between an application's lowest and highest codes
    // matches even if it was never registered. The first application in registration order whose
    // range holds the code wins.
    if (app.Lowest <= code && code <= app.Highest) return app.Name;
  }
  return "Unknown";
}

bool IsErrNoInModule(ErrNo code, Modules module) {
  const ModuleInfo* m = TheRegistry().ModuleMap.const_find(module);
  return m != nullptr && m->Lowest <= code && code <= m->Highest;
}

const Map<ErrNo, Modules>& GetAllErrors() { return TheRegistry().ErrNoMap; }

}  // namespace Sorn::Error
