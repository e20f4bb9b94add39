#include <vexa_test/include_path.h>

#include <sorn/file_system.h>

namespace VexaTest {

namespace {

bool FromRoot(const std::string& name) {
  const char slash = Sorn::FileSystem::slash();
  if (!name.empty() && (name[0] == slash || name[0] == '/')) return true;
  // A drive letter: never a folder of the including file on a system that has them.
  const bool letter = name.size() >= 2 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
  return slash == '\\' && letter && name[1] == ':';
}

}  // namespace

std::string IncludePath(const std::string& including, const std::string& name) {
  if (FromRoot(name)) return name;
  const char* dir = Sorn::FileSystem::dirname(including.c_str());
  return std::string(dir != nullptr ? dir : "") + name;
}

}  // namespace VexaTest
