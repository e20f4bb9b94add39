// Files and the file system with Windows paths: drive letters, both separators.
#include <sorn/error.h>
#include <sorn/file.h>
#include <sorn/file_system.h>

#include <gtest/gtest.h>

#include <direct.h>
#include <windows.h>
#undef Yield
#include <io.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "../file_test_util.h"
#include "child_process.h"

namespace FS = Sorn::FileSystem;
namespace E = Sorn::Error;
namespace fs = std::filesystem;

namespace {

class WindowsFileSystem : public FileTestUtil::FileTest {
 protected:
  static bool IsDirectory(const std::string& name) { return fs::is_directory(name); }
  // The working folder as the system names it, with its drive letter.
  static std::string Here() {
    char cwd[1024];
    return _getcwd(cwd, sizeof cwd) != nullptr ? cwd : "";
  }
};

TEST(WindowsPaths, EitherSeparatorEndsAPart) {
  struct Case {
    const char* path;
    const char* base;
    const char* dir;
  } const cases[] = {
      {"dir\\sub/file.txt", "file.txt", "dir\\sub/"},
      {"dir/sub\\file", "file", "dir/sub\\"},
      {"\\file", "file", "\\"},
      {"C:\\work\\x.log", "x.log", "C:\\work\\"},
      {"file", "file", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_STREQ(c.base, FS::basename(c.path));
    EXPECT_STREQ(c.dir, FS::dirname(c.path));
  }
  EXPECT_EQ('\\', FS::slash());
  EXPECT_STREQ("*.*", FS::match_all_files());
}

TEST(WindowsPaths, NamesMatchWithoutRegardToCase) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  } const cases[] = {
      {"README.TXT", "*.txt", true}, {"readme.txt", "*.TXT", true}, {"a.c", "*.h", false},
      {"data.json", "*.*", true},    {"x1.log", "x?.log", true},   {"x12.log", "x?.log", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.match, FS::match_filename(c.name, c.pattern, false)) << c.name << " " << c.pattern;
    EXPECT_EQ(c.match, FS::match_filename(c.name, c.pattern, true)) << c.name << " " << c.pattern;
  }
}

TEST(WindowsPaths, TheTemporaryFolderIsTheSystemsAndSharesTheDirectoryText) {
  const char* dir = FS::dirname("a\\b\\c");
  const char* temporary = FS::get_temporary_directory();
  ASSERT_NE(nullptr, temporary);
  EXPECT_EQ(dir, temporary);  // the same per-thread text: the later call wins
  const std::string t = temporary;
  ASSERT_FALSE(t.empty());
  EXPECT_EQ('\\', t.back());
  EXPECT_TRUE(fs::is_directory(t)) << t;
}

TEST_F(WindowsFileSystem, MkdirCreatesParentsAfterEitherSeparator) {
  struct Case {
    const char* name;
    const char* deepest;
  } const cases[] = {
      {"a\\b\\c", "a/b/c"},
      {"m/n\\o", "m/n/o"},
      {"a\\b\\d", "a/b/d"},  // parents that exist already
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(0, FS::mkdir(c.name, FS::PRIMARY)) << Context();
    EXPECT_TRUE(IsDirectory(c.deepest));
  }
  // From the root of a drive: its letter names a folder that exists.
  const std::string absolute = Here() + "\\x\\y\\z";
  ASSERT_EQ(':', absolute[1]);
  EXPECT_EQ(0, FS::mkdir(absolute.c_str(), FS::PRIMARY)) << Context();
  EXPECT_TRUE(IsDirectory("x/y/z"));
  EXPECT_TRUE(FS::isdir("x\\y", FS::PRIMARY));
  EXPECT_FALSE(FS::isdir("x\\missing", FS::PRIMARY));
  // Special: whatever exists and is no regular file.
  Write("x\\file.txt", "text");
  EXPECT_TRUE(FS::isspecial("x\\y", FS::PRIMARY));
  EXPECT_FALSE(FS::isspecial("x\\file.txt", FS::PRIMARY));
  EXPECT_FALSE(FS::isspecial("x\\missing", FS::PRIMARY));
}

TEST_F(WindowsFileSystem, RenameReplacesTheTarget) {
  Write("new.txt", "new");
  Write("old.txt", "old");
  EXPECT_EQ(0, FS::rename("new.txt", "old.txt", FS::PRIMARY)) << Context();
  EXPECT_EQ("new", Read("old.txt"));
  EXPECT_FALSE(fs::exists("new.txt"));

  EXPECT_EQ(-1, FS::rename("missing.txt", "old.txt", FS::PRIMARY));
  EXPECT_EQ(E::IO_FS_ERROR, E::GetLastError().Error);
  EXPECT_EQ("rename missing.txt to old.txt: No such file or directory", Context());
  EXPECT_EQ("new", Read("old.txt"));  // a failed rename leaves the target
}

TEST_F(WindowsFileSystem, ListsAFolderAndMatchesItsNames) {
  fs::create_directory("sub");
  Write("sub\\one.txt", "1");
  Write("sub\\TWO.TXT", "2");
  Write("sub\\three.log", "3");
  std::set<std::string> all, texts;
  for (const char* name = FS::get_first_file("sub\\", FS::PRIMARY); name != nullptr; name = FS::get_next_file()) {
    all.insert(name);
    if (FS::match_filename(name, "*.txt", false)) texts.insert(name);
  }
  EXPECT_EQ((std::set<std::string>{".", "..", "one.txt", "TWO.TXT", "three.log"}), all);
  EXPECT_EQ((std::set<std::string>{"one.txt", "TWO.TXT"}), texts);

  EXPECT_EQ(nullptr, FS::get_first_file("missing", FS::PRIMARY));
  EXPECT_EQ(E::IO_FS_ERROR, E::GetLastError().Error);
}

TEST_F(WindowsFileSystem, SameFileWhateverThePathThatLeadsThere) {
  Write("a", "1");
  Write("b", "2");
  fs::create_directory("d");
  ASSERT_TRUE(CreateHardLinkA("hard", "a", nullptr));
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"a", "a", true},      {"a", ".\\a", true},        {"a", "d\\..\\a", true}, {"a", "d/../a", true},
      {"A", "a", true},      {"hard", "a", true},         {"a", "b", false},         {"a", "missing", false},
      {"missing", "missing", false}, {"d", "d\\.", true},
  };
  for (const auto& c : cases) EXPECT_EQ(c.same, FS::same_file(c.a, c.b, FS::PRIMARY)) << c.a << " " << c.b;
  const std::string full = Here() + "\\a";
  EXPECT_TRUE(FS::same_file(full.c_str(), "a", FS::PRIMARY));
}

// A named pipe is told by its name: an open would take its writer's connection (here the only
// one), which the reader that comes next then never gets.
TEST_F(WindowsFileSystem, SameFileNeverOpensAPipe) {
  const std::string name = "sorn_same_file_" + std::to_string(GetCurrentProcessId());
  const std::string pipe = "\\\\.\\pipe\\" + name;
  const HANDLE writer =
      CreateNamedPipeA(pipe.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, writer);
  Write("a", "1");
  const struct {
    std::string a, b;
    bool same;
  } cases[] = {
      {pipe, "a", false},
      {"a", pipe, false},
      {pipe, pipe, true},
      {"\\\\.\\PIPE\\" + name, pipe, true},
      {"//./pipe/" + name, pipe, true},
      {"\\\\?\\pipe\\" + name, pipe, true},
      {pipe, pipe + "x", false},
      {"\\\\.\\pipe\\missing", "\\\\.\\pipe\\missing", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.same, FS::same_file(c.a.c_str(), c.b.c_str(), FS::PRIMARY)) << c.a << " " << c.b;
  Sorn::File reader;
  ASSERT_TRUE(reader.open_stream(FS::PRIMARY, pipe.c_str())) << Context();
  EXPECT_TRUE(FS::same_file(pipe.c_str(), pipe.c_str(), FS::PRIMARY));  // all its connections taken
  CloseHandle(writer);
}

TEST_F(WindowsFileSystem, FilesKeepTheirBytesAndTheirTimes) {
  const std::string bytes = "one\r\ntwo\nthree\x1a" "four";
  {
    Sorn::File f;
    ASSERT_TRUE(f.open(FS::PRIMARY, "bytes.bin", O_WRONLY | O_CREAT | O_TRUNC)) << Context();
    ASSERT_TRUE(f.write(bytes.data(), static_cast<unsigned>(bytes.size())));
    EXPECT_TRUE(f.sync()) << Context();
    int result = 0;
    EXPECT_FALSE(f.ioctl(1, nullptr, result));
    EXPECT_EQ(E::IO_PARAM_ERROR, E::GetLastError().Error);
    EXPECT_EQ("IOCTL no soportado en plataforma", Context());
  }
  EXPECT_EQ(bytes, Read("bytes.bin"));
  Sorn::File f;
  ASSERT_TRUE(f.open(FS::PRIMARY, "bytes.bin", O_RDONLY));
  char back[64] = {};
  unsigned n = sizeof back;
  ASSERT_TRUE(f.read(back, n));
  EXPECT_EQ(bytes, std::string(back, n));
  EXPECT_EQ(static_cast<long>(bytes.size()), f.filesize());

  std::time_t modified = 0;
  EXPECT_EQ(0, FS::getmodtime("bytes.bin", modified, FS::PRIMARY));
  EXPECT_LE(std::abs(static_cast<long long>(std::time(nullptr) - modified)), 60);
  EXPECT_EQ(-1, FS::sync(-1));
  EXPECT_EQ("get_osfhandle fail", Context());
}

// Names are local text here and UTF-16 on the system, through its wide-character calls, whatever
// the ANSI code page: a file named in Unicode is reached by its local name, a file made here gets
// its Unicode name, and what the system gives back (listings, the working and temporary folders,
// the environment) comes back local.
void Touch(const fs::path& name) { CloseHandle(CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr)); }

constexpr const char* CAFE_LOCAL = "caf\x82 \xA4.seq";
const fs::path CAFE = L"caf\u00E9 \u00F1.seq";

TEST_F(WindowsFileSystem, UnicodeNamesAreReachedByTheirLocalNames) {
  ASSERT_TRUE(fs::create_directory(L"d\u00EDr"));
  Touch(fs::path(L"d\u00EDr") / CAFE);
  const std::string local = std::string("d\xA1r\\") + CAFE_LOCAL;
  std::time_t t = 0;
  struct Case {
    const char* what;
    bool done;
  } const cases[] = {
      {"access", FS::access(local.c_str(), 0, FS::PRIMARY) == 0},
      {"getmodtime", FS::getmodtime(local.c_str(), t, FS::PRIMARY) == 0},
      {"isdir", FS::isdir("d\xA1r", FS::PRIMARY)},
      {"not special", !FS::isspecial(local.c_str(), FS::PRIMARY)},
      {"same file", FS::same_file(local.c_str(), (".\\D\xA1R\\..\\" + local).c_str(), FS::PRIMARY)},
      {"matches", FS::match_filename(CAFE_LOCAL, "*.SEQ", true)},
  };
  for (const Case& c : cases) EXPECT_TRUE(c.done) << c.what << ": " << Context();
  {
    Sorn::File f;
    EXPECT_TRUE(f.open(FS::PRIMARY, local.c_str(), O_RDONLY)) << Context();
  }

  // Made here: the Unicode name.
  {
    Sorn::File f;
    ASSERT_TRUE(f.open(FS::PRIMARY, "a\xA4o", O_CREAT | O_WRONLY)) << Context();
  }
  EXPECT_TRUE(fs::exists(L"a\u00F1o"));
  EXPECT_EQ(0, FS::mkdir("\x90\\x", FS::PRIMARY));  // É, and a parent made on the way
  EXPECT_EQ(0, FS::rename("a\xA4o", "\x90\\x\\\xA5", FS::PRIMARY)) << Context();
  EXPECT_TRUE(fs::exists(L"\u00C9\\x\\\u00D1"));
  EXPECT_EQ(0, FS::remove("\x90\\x\\\xA5", FS::PRIMARY)) << Context();
  EXPECT_FALSE(fs::exists(L"\u00C9\\x\\\u00D1"));

  // The working folder comes back local.
  char before[FS::MAX_PATH_LENGTH], cwd[FS::MAX_PATH_LENGTH];
  ASSERT_NE(nullptr, FS::getcwd(before, sizeof before)) << Context();
  ASSERT_EQ(0, FS::chdir("d\xA1r", FS::PRIMARY)) << Context();
  ASSERT_NE(nullptr, FS::getcwd(cwd, sizeof cwd)) << Context();
  EXPECT_EQ(std::string(before) + "\\d\xA1r", cwd);
  ASSERT_EQ(0, FS::chdir("..", FS::PRIMARY));
}

// A name in the ANSI code page, as the system's byte calls take it; empty when the code page lacks
// one of its characters.
std::string Ansi(const wchar_t* name) {
  char out[256];
  BOOL lost = FALSE;
  const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name, -1, out, sizeof out, nullptr, &lost);
  return n > 0 && !lost ? std::string(out) : std::string();
}

std::string ReadLocal(const std::string& local) {
  Sorn::File f;
  if (!f.open(FS::PRIMARY, local.c_str(), O_RDONLY)) return "(none)";
  char text[64] = {};
  unsigned n = sizeof text - 1;
  f.read(text, n);
  return text;
}

std::string ReadWide(const fs::path& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteWide(const fs::path& name, const std::string& text) {
  const HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(h);
}

// A name that the local set cannot hold comes in the ANSI code page, as the system's byte calls
// gave it, and reaches its file; one that neither holds is passed over, never shown as a name ("?"
// names no file here). A name in ANSI bytes reaches the file those bytes name there, where its
// local reading reaches nothing.
TEST_F(WindowsFileSystem, NamesTheLocalSetLacksComeInTheAnsiCodePage) {
  const std::string euro = Ansi(L"caf\u20AC.seq");
  if (euro.empty()) GTEST_SKIP() << "the ANSI code page here lacks the euro sign (1252 has it)";
  // The name in ANSI bytes takes n tilde as F1h, which reads locally as plus-minus, as 1252 writes
  // it; where the code page does not (1251 lacks the letter), that name is not tried, and the test
  // says so at its end.
  const std::string anio = Ansi(L"a\u00F1o.seq");
  const bool tildeAtF1 = anio == "a\xF1o.seq";
  WriteWide(CAFE, "cafe");
  WriteWide(L"caf\u20AC.seq", "euro");
  WriteWide(L"\u6F22\u5B57", "cjk");
  WriteWide(L"\U0001F600", "emoji");
  WriteWide(L"a\u00F1o.seq", "anio");
  std::set<std::string> names;
  for (const char* n = FS::get_first_file(".", FS::PRIMARY); n != nullptr; n = FS::get_next_file()) names.insert(n);
  EXPECT_EQ((std::set<std::string>{".", "..", CAFE_LOCAL, euro, "a\xA4o.seq"}), names);

  const struct {
    const char* what;
    std::string local;
    const char* text;
    bool tilde = false;  // written with n tilde's ANSI byte
  } cases[] = {
      {"local", CAFE_LOCAL, "cafe"},
      {"in the ANSI code page, as listed", euro, "euro"},
      {"in local bytes", "a\xA4o.seq", "anio"},
      {"in ANSI bytes", anio, "anio", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.tilde && !tildeAtF1) continue;
    std::time_t t = 0;
    EXPECT_EQ(c.text, ReadLocal(c.local)) << Context();
    EXPECT_EQ(0, FS::getmodtime(c.local.c_str(), t, FS::PRIMARY)) << Context();
    EXPECT_TRUE(FS::same_file(c.local.c_str(), (".\\" + c.local).c_str(), FS::PRIMARY));
  }
  EXPECT_EQ(0, FS::remove(euro.c_str(), FS::PRIMARY)) << Context();
  EXPECT_FALSE(fs::exists(L"caf\u20AC.seq"));

  // Where its local reading names another file too, neither.
  if (tildeAtF1) {
    WriteWide(L"a\u00B1o.seq", "plus-minus");
    EXPECT_EQ("(none)", ReadLocal(anio));
    EXPECT_EQ(E::IO_AMBIGUOUS_NAME, E::GetLastError().Error);
  }

  // The environment gives names as a listing does.
  wchar_t saved[FS::MAX_PATH_LENGTH];
  const bool had = GetEnvironmentVariableW(L"TMP", saved, FS::MAX_PATH_LENGTH) != 0;
  const struct {
    const wchar_t* value;
    std::string local;
    bool named;
  } values[] = {
      {L"C:\\t\u00F1", "C:\\t\xA4", true},
      {L"C:\\t\u20AC", Ansi(L"C:\\t\u20AC"), true},
      {L"C:\\t\u6F22", "", false},
  };
  for (const auto& v : values) {
    SetEnvironmentVariableW(L"TMP", v.value);
    // Both in one per-thread text.
    const char* folder = FS::get_temporary_directory();
    EXPECT_EQ(v.named, folder != nullptr) << v.local;
    if (v.named) {
      EXPECT_EQ(v.local + "\\", folder);
    }
    const char* value = FS::getenv("TMP");
    EXPECT_EQ(v.named, value != nullptr) << v.local;
    if (v.named) {
      EXPECT_EQ(v.local, value);
    } else {
      EXPECT_EQ(E::IO_FS_ERROR, E::GetLastError().Error);
    }
  }
  SetEnvironmentVariableW(L"TMP", had ? saved : nullptr);
  EXPECT_EQ(nullptr, FS::getenv("SORN_TEST_NEVER_SET"));
  if (!tildeAtF1)
    GTEST_SKIP() << "the ANSI code page here (" << GetACP()
                 << ") does not write n tilde as F1h (1252 does): the name in its ANSI bytes was not tried";
}

// Two names on the disk that read as one local name, its Unicode form and its ANSI form: neither
// is chosen. Every operation on the name, or on a path through it, is refused and says so, and both
// files stay as they were. One file under both names (a hard link) is no conflict.
TEST_F(WindowsFileSystem, ANameTwoFilesAnswerToIsRefused) {
  if (Ansi(L"\u20AC\u2013\u00F1").empty()) GTEST_SKIP() << "the ANSI code page here is not 1252";
  const struct {
    const char* what;
    std::vector<fs::path> files;  // each holding its own name; a folder ends in a separator
    std::string local;            // the name given
    std::string part;             // the part two files answer to
  } cases[] = {
      {"the euro sign beside C cedilla, its ANSI byte read locally", {L"caf\u20AC.seq", L"caf\u00C7.seq"},
       "caf\x80.seq", "caf\x80.seq"},
      {"an en dash beside u circumflex", {L"a\u2013b.seq", L"a\u00FBb.seq"}, "a\x96" "b.seq", "a\x96" "b.seq"},
      {"a right quote beside AE", {L"O\u2019H.seq", L"O\u00C6H.seq"}, "O\x92H.seq", "O\x92H.seq"},
      {"both forms of a folder", {L"d\u00F1\\uno.seq", L"d\u00B1\\uno.seq"}, "d\xF1\\uno.seq", "d\xF1"},
      {"the folder's other form empty", {L"e\u00F1\\uno.seq", L"e\u00B1\\"}, "e\xF1\\uno.seq", "e\xF1"},
      {"a file beside a folder", {L"f\u00F1\\x.seq", L"f\u00B1"}, "f\xF1\\x.seq", "f\xF1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (std::size_t i = 0; i < c.files.size(); ++i) {
      if (c.files[i].has_parent_path()) fs::create_directory(c.files[i].parent_path());
      if (c.files[i].has_filename()) WriteWide(c.files[i], std::to_string(i));
    }
    FileTestUtil::ExpectRefusedEverywhere(c.local, c.part + ": named in Unicode and in the ANSI code page");
    for (std::size_t i = 0; i < c.files.size(); ++i) {
      if (c.files[i].has_filename()) {
        EXPECT_EQ(std::to_string(i), ReadWide(c.files[i]));
      }
    }
    EXPECT_FALSE(fs::exists("moved"));
  }

  // One file under both names.
  WriteWide(L"h\u00F1.seq", "one file");
  ASSERT_TRUE(CreateHardLinkW(L"h\u00B1.seq", L"h\u00F1.seq", nullptr));
  EXPECT_EQ("one file", ReadLocal("h\xF1.seq")) << Context();
  EXPECT_EQ(0, FS::access("h\xF1.seq", 0, FS::PRIMARY)) << Context();
}

// A character the local set lacks, written in UTF-8: in the ANSI code page when that holds it, as
// an editor writes it; its bytes as they stand when neither does.
TEST(NamesAsWritten, ACharacterTheLocalSetLacksTakesTheAnsiCodePage) {
  if (Ansi(L"\u20AC").empty()) GTEST_SKIP() << "the ANSI code page here lacks the euro sign (1252 has it)";
  EXPECT_EQ(Ansi(L"caf\u20AC.seq"), FS::NameAsWritten("caf\xE2\x82\xAC.seq"));
  EXPECT_EQ("\xE6\xBC\xA2.seq", FS::NameAsWritten("\xE6\xBC\xA2.seq"));
}

// PRIMARY alone is served: every other file system, ROOT included, is refused.
TEST_F(WindowsFileSystem, OnlyPrimaryIsServed) {
  Write("n", "present");
  struct Case {
    int (*op)(FS::FileSystems);
    const char* context;
  } const cases[] = {
      {[](FS::FileSystems fs) { return FS::open("n", O_RDONLY, 0, fs); }, "Filesystem not supported for n"},
      {[](FS::FileSystems fs) { return FS::remove("n", fs); }, "Filesystem not supported for remove(n)"},
      {[](FS::FileSystems fs) { return FS::rename("n", "m", fs); }, "Filesystem not supported for rename(n)"},
      {[](FS::FileSystems fs) { return FS::access("n", 0, fs); }, "Filesystem not supported for access(n)"},
      {[](FS::FileSystems fs) { return FS::chdir("n", fs); }, "Filesystem not supported for chdir(n)"},
      {[](FS::FileSystems fs) { return FS::mkdir("n", fs); }, "Filesystem not supported for mkdir(n)"},
      {[](FS::FileSystems fs) {
         std::time_t t;
         return FS::getmodtime("n", t, fs);
       },
       "Filesystem not supported for getmodtime(n)"},
      {[](FS::FileSystems fs) { return FS::get_first_file("n", fs) == nullptr ? -1 : 0; },
       "Filesystem not supported for opendir(n)"},
      {[](FS::FileSystems fs) {
         std::uint64_t total, free;
         return FS::getdiskspace(total, free, fs);
       },
       "Filesystem not supported for getdiskspace()"},
  };
  for (FS::FileSystems fs : {FS::ROOT, FS::SECONDARY, FS::USB}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.context);
      E::OK();
      EXPECT_EQ(-1, c.op(fs)) << fs;
      EXPECT_EQ(E::IO_FS_ERROR, E::GetLastError().Error) << fs;
      EXPECT_EQ(c.context, Context()) << fs;
    }
    // These answer without an error.
    E::SetWithContext(E::IO_READ_ERROR, "before");
    EXPECT_FALSE(FS::isdir(".", fs));
    EXPECT_EQ(nullptr, FS::get_actual_filename("n", fs));
    EXPECT_EQ(0u, FS::getblocksize(fs));
    EXPECT_EQ(E::IO_READ_ERROR, E::GetLastError().Error);
    EXPECT_EQ("before", Context());
  }
  Sorn::File f;
  EXPECT_FALSE(f.open(FS::ROOT, "n", O_RDONLY));
  EXPECT_EQ("present", Read("n"));
}

TEST_F(WindowsFileSystem, DiskFigures) {
  std::uint64_t total = 0, free = 0;
  ASSERT_EQ(0, FS::getdiskspace(total, free, FS::PRIMARY)) << Context();
  EXPECT_GT(total, 0u);
  EXPECT_LE(free, total);
  EXPECT_GT(FS::getblocksize(FS::PRIMARY), 0u);
  EXPECT_EQ(0u, FS::getblocksize(FS::SECONDARY));
  EXPECT_EQ(-1, FS::getdiskspace(total, free, FS::USB));
}

// With a data directory, names are joined to it with the system's separator; a name that would
// not fit is refused, never cut. The base path is fixed for the process by its first use.
TEST_F(WindowsFileSystem, TheDataDirectoryTakesPrimaryNames) {
  ASSERT_EQ(nullptr, std::getenv("DATAFILES"));
  const std::string here = Here();
  ASSERT_TRUE(FS::Init(true, nullptr)) << Context();
  EXPECT_TRUE(IsDirectory("data"));
  EXPECT_EQ(here + "\\data\\x.log", FS::get_actual_filename("x.log", FS::PRIMARY));
  {
    Sorn::File f;
    ASSERT_TRUE(f.open(FS::PRIMARY, "x.log", O_WRONLY | O_CREAT)) << Context();
  }
  EXPECT_TRUE(fs::exists("data/x.log"));
  const std::string longName(FS::MAX_PATH_LENGTH, 'n');
  EXPECT_EQ(nullptr, FS::get_actual_filename(longName.c_str(), FS::PRIMARY));
  EXPECT_EQ(E::IO_FS_ERROR, E::GetLastError().Error);
  EXPECT_EQ(-1, FS::open(longName.c_str(), O_RDONLY, 0, FS::PRIMARY));
  ASSERT_TRUE(FS::Init(false, nullptr));
  EXPECT_STREQ("x.log", FS::get_actual_filename("x.log", FS::PRIMARY));
}

// Where a data directory goes, each case in a process of its own (the first configuration fixes
// the base path for the process): a drive or a backslash starts where it says, anything else,
// '/' first included, goes under the working folder; "DATAFILES" comes before it.
TEST_F(WindowsFileSystem, TheDataDirectoryIsJoinedToTheWorkingFolderUnlessItNamesADriveOrRoot) {
  // {here} is the working folder ("Z:\tmp\file-1"), {drive} its drive ("Z:"), {root} the rest.
  const struct {
    const char* datafiles;
    const char* dir;
    const char* base;
    bool made;  // one level is made: the base's parent must be there
  } cases[] = {
      {nullptr, "/x", "{here}\\/x", true},
      {nullptr, "x/y", "{here}\\x/y", false},
      {nullptr, "{here}\\abs", "{here}\\abs", true},
      {nullptr, "{root}\\top", "{root}\\top", true},
      {nullptr, "{drive}rel", "{drive}rel", true},
      {"/d", "x", "{here}\\/d\\x", false},
      {"/d", nullptr, "{here}\\/d", true},
      {nullptr, nullptr, "{here}\\data", true},
  };
  const auto fill = [](std::string text) {
    const std::string here = Here();
    for (const auto& [mark, value] : {std::pair<std::string, std::string>{"{here}", here},
                                      {"{drive}", here.substr(0, 2)}, {"{root}", here.substr(2)}})
      for (std::size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), value);
    return text;
  };
  if (WindowsTest::IsChild()) {
    const auto& c = cases[std::atoi(std::getenv("VEXA_TEST_CASE"))];
    ASSERT_TRUE(FS::Init(true, c.dir != nullptr ? fill(c.dir).c_str() : nullptr)) << Context();
    const std::string base = fill(c.base);
    EXPECT_EQ(base + "\\x.log", FS::get_actual_filename("x.log", FS::PRIMARY));
    EXPECT_EQ(c.made, IsDirectory(base)) << base;
    return;
  }
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].base);
    SetEnvironmentVariableA("DATAFILES", cases[i].datafiles);
    SetEnvironmentVariableA("VEXA_TEST_CASE", std::to_string(i).c_str());
    WindowsTest::ChildProcess child(
        "WindowsFileSystem.TheDataDirectoryIsJoinedToTheWorkingFolderUnlessItNamesADriveOrRoot");
    SetEnvironmentVariableA("DATAFILES", nullptr);
    SetEnvironmentVariableA("VEXA_TEST_CASE", nullptr);
    EXPECT_EQ(0, child.Wait()) << child.Out;
    EXPECT_NE(std::string::npos, child.Out.find("[  PASSED  ] 1 test.")) << child.Out;
  }
}

}  // namespace
