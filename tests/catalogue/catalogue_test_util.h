// Lookups over a built catalogue, shared by the catalogue's tests.
#pragma once

#include <vexa/test_structures.h>

#include <string>

namespace CatalogueTest {

using Vexa::Test::Command;
using Vexa::Test::FieldIn;
using Vexa::Test::GroupsOfCommands;

// The command of that name in any group, or null.
inline const Command* FindCommand(const GroupsOfCommands& catalogue, const std::string& name) {
  for (const auto& [group, commands] : catalogue)
    for (const Command& c : commands)
      if (c.Name == name) return &c;
  return nullptr;
}

// The group that holds the command, or "".
inline std::string GroupOf(const GroupsOfCommands& catalogue, const std::string& name) {
  for (const auto& [group, commands] : catalogue)
    for (const Command& c : commands)
      if (c.Name == name) return group;
  return "";
}

inline const FieldIn* FindFieldIn(const Command& c, const std::string& name) {
  for (const FieldIn& f : c.FieldsIn)
    if (f.Name == name) return &f;
  return nullptr;
}

// The versions of a set joined by blanks, in the set's order ("" for every engine).
template <typename Set>
std::string Joined(const Set& versions) {
  std::string s;
  for (const std::string& v : versions) s += (s.empty() ? "" : " ") + v;
  return s;
}

// Option names of a field joined by blanks, in list order.
inline std::string OptionNames(const FieldIn& f) {
  std::string s;
  for (const auto& o : f.Options) s += (s.empty() ? "" : " ") + o.Name;
  return s;
}

}  // namespace CatalogueTest
