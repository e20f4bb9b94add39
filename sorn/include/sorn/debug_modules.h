// Debug module numbers and the registry of their names. A module groups the traces of related
// components so they can be switched on and off together (debug.h).
#pragma once

namespace Sorn::Debug {

using Modules = unsigned;

// Modules of the system library; the fiscal library adds its own from 200 on.
constexpr Modules INIT = 1;
constexpr Modules SYSTEM = 2;
constexpr Modules IO = 3;
constexpr Modules STATE = 4;
constexpr Modules HTTP = 5;
constexpr Modules CRYPTOGRAPHY = 6;
constexpr Modules SMTP = 7;

// Module numbers fit 8 bits; modules 0 to 254 can be switched on.
constexpr unsigned MAX_MODULE_ID = 255;
// Longest identifier of a debug handle.
constexpr unsigned MAX_ID = 30;

struct ModuleInfo {
  const char* Name = "Unknown ID";
  const char* Description = "Unknown";
};

// Sets the name and description of a module (0 to 255; others are ignored). The texts are kept by
// pointer: they must live as long as the process (string constants).
void RegisterModule(unsigned id, const char* name, const char* description);
// Name and description of a module; "Unknown ID" and "Unknown" for one never registered.
const char* ToString(unsigned id);
const char* GetDescription(unsigned id);
// The lowest registered module whose name equals name, ignoring the case of ASCII letters.
bool FromString(const char* name, unsigned& id);
// Writes every registered module number in ascending order into ids (room for MAX_MODULE_ID + 1)
// and returns how many there are.
unsigned FillModules(unsigned* ids);
// Registers the system library's modules.
void Init();

}  // namespace Sorn::Debug
