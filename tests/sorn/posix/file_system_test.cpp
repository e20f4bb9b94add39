#include <sorn/error.h>
#include <sorn/file_system.h>
#include <sorn/system.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "../file_test_util.h"
#include "support/temp_dir.h"

namespace FS = Sorn::FileSystem;
namespace E = Sorn::Error;

namespace {

// A fresh folder for each test, made the working directory while the test runs.
class FileSystemTest : public TestSupport::TempDirTest {
 protected:
  FileSystemTest() : TempDirTest("fs", true) {}
  static void Touch(const std::string& name) { ::close(::open(name.c_str(), O_CREAT | O_WRONLY, 0644)); }
  static bool IsDirectory(const std::string& name) {
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
  static std::string Context() { return E::GetLastError().Context; }
};

TEST_F(FileSystemTest, MkdirCreatesMissingParents) {
  struct Case {
    const char* name;
    std::vector<std::string> exist;
    std::vector<std::string> absent;
  } const cases[] = {
      {"a/b/c", {"a", "a/b", "a/b/c"}, {}},
      {"p/q/.", {"p", "p/q"}, {"p/q/."}},
      {"single", {"single"}, {}},
      {"a/b/d", {"a/b/d"}, {}},  // parents that exist already
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(0, FS::mkdir(c.name, FS::ROOT));
    for (const std::string& e : c.exist) EXPECT_TRUE(IsDirectory(e)) << e;
  }
  // An absolute name with missing parents: the leading separator names the root.
  const std::string absolute = dir + "/x/y/z";
  EXPECT_EQ(0, FS::mkdir(absolute.c_str(), FS::ROOT));
  EXPECT_TRUE(IsDirectory(absolute));

  EXPECT_EQ(-1, FS::mkdir("a", FS::ROOT));
  EXPECT_EQ(E::IO_FS_ERROR, E::GetLastError().Error);
  EXPECT_EQ("mkdir a: File exists", Context());
  // A dangling link: the parents cannot be made through it.
  ASSERT_EQ(0, ::symlink("nowhere", "link"));
  EXPECT_EQ(-1, FS::mkdir("link/sub/deeper", FS::ROOT));
  EXPECT_EQ("multiple mkdir link/sub: No such file or directory", Context());
  EXPECT_EQ(-1, FS::mkdir("link/sub", FS::ROOT));
  EXPECT_EQ("after multiple mkdir link/sub: No such file or directory", Context());
}

TEST_F(FileSystemTest, SameFileWhateverTheName) {
  Touch("a");
  Touch("b");
  ASSERT_EQ(0, ::mkdir("d", 0777));
  ASSERT_EQ(0, ::symlink("a", "link"));
  ASSERT_EQ(0, ::link("a", "hard"));
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"a", "a", true},          {"a", "./a", true},         {"a", "d/../a", true},
      {"a", "link", true},       {"hard", "a", true},        {"a", "b", false},
      {"a", "missing", false},   {"missing", "missing", false}, {"d", "d/.", true},
  };
  for (const auto& c : cases) EXPECT_EQ(c.same, FS::same_file(c.a, c.b, FS::PRIMARY)) << c.a << " " << c.b;
}

TEST_F(FileSystemTest, PathPartsAndPatterns) {
  struct Parts {
    const char* path;
    const char* base;
    const char* dir;
  } const parts[] = {
      {"a/b/c", "c", "a/b/"}, {"c", "c", ""}, {"/root", "root", "/"}, {"a/", "", "a/"},
  };
  for (const Parts& p : parts) {
    EXPECT_STREQ(p.base, FS::basename(p.path)) << p.path;
    EXPECT_STREQ(p.dir, FS::dirname(p.path)) << p.path;
  }
  struct Match {
    const char* name;
    const char* pattern;
    bool ignoreCase;
    bool matches;
  } const matches[] = {
      {"seq.txt", "*.txt", false, true}, {"SEQ.TXT", "*.txt", false, false}, {"SEQ.TXT", "*.txt", true, true},
      {"a", FS::match_all_files(), false, true}, {"ab", "a?", false, true}, {"abc", "a?", false, false},
  };
  for (const Match& m : matches)
    EXPECT_EQ(m.matches, FS::match_filename(m.name, m.pattern, m.ignoreCase)) << m.name << " " << m.pattern;
  EXPECT_EQ('/', FS::slash());
}

TEST_F(FileSystemTest, ListingGivesEveryEntryThenEnds) {
  Touch("one");
  Touch("two");
  ASSERT_EQ(0, FS::mkdir("sub", FS::ROOT));
  Touch("sub/inner");
  std::set<std::string> names;
  for (const char* n = FS::get_first_file(".", FS::ROOT); n != nullptr; n = FS::get_next_file()) {
    names.insert(n);
    if (std::string(n) == "sub") {
      // A listing started meanwhile is read to its end first.
      std::set<std::string> inner;
      for (const char* i = FS::get_first_file("sub", FS::ROOT); i != nullptr; i = FS::get_next_file()) inner.insert(i);
      EXPECT_EQ((std::set<std::string>{".", "..", "inner"}), inner);
    }
  }
  EXPECT_EQ((std::set<std::string>{".", "..", "one", "two", "sub"}), names);
  EXPECT_EQ(E::IO_FS_ERROR, E::GetLastError().Error);
  EXPECT_EQ(0u, Context().find("readdir: "));
  EXPECT_EQ(nullptr, FS::get_next_file());  // nothing open any more

  EXPECT_EQ(nullptr, FS::get_first_file("missing", FS::ROOT));
  EXPECT_EQ("opendir(missing): No such file or directory", Context());

  // Fifteen listings may be open on one thread; the sixteenth is refused.
  for (unsigned i = 0; i < FS::MAX_OPEN_LISTINGS; ++i) ASSERT_NE(nullptr, FS::get_first_file(".", FS::ROOT)) << i;
  EXPECT_EQ(nullptr, FS::get_first_file(".", FS::ROOT));
  EXPECT_EQ(E::IO_FS_ERROR, E::GetLastError().Error);
  for (unsigned i = 0; i < FS::MAX_OPEN_LISTINGS; ++i)
    while (FS::get_next_file() != nullptr) {
    }
}

TEST_F(FileSystemTest, UnsupportedFileSystemsAreRefused) {
  struct Case {
    FS::FileSystems fs;
    int (*op)(FS::FileSystems);
    const char* context;
  } const cases[] = {
      {FS::USB, [](FS::FileSystems fs) { return FS::open("n", O_RDONLY, 0, fs); }, "Filesystem not supported for n"},
      {FS::SPI_SD, [](FS::FileSystems fs) { return FS::open("n", O_RDONLY, 0, fs); }, "Filesystem not supported for n"},
      {FS::SECONDARY, [](FS::FileSystems fs) { return FS::remove("n", fs); }, "Filesystem not supported to remove n"},
      {FS::USB, [](FS::FileSystems fs) { return FS::rename("n", "m", fs); }, "Filesystem not supported to rename n"},
      {FS::USB, [](FS::FileSystems fs) { return FS::access("n", F_OK, fs); }, "Filesystem not supported to access n"},
      {FS::USB, [](FS::FileSystems fs) { return FS::chdir("n", fs); }, "Filesystem not supported to chdir to n"},
      {FS::USB, [](FS::FileSystems fs) { return FS::mkdir("n", fs); }, "Filesystem not supported to mkdir n"},
      {FS::USB,
       [](FS::FileSystems fs) {
         std::time_t t;
         return FS::getmodtime("n", t, fs);
       },
       "Filesystem not supported to getmodtime n"},
      {FS::USB, [](FS::FileSystems fs) { return FS::get_first_file("n", fs) == nullptr ? -1 : 0; },
       "Filesystem not supported to opendir n"},
      {FS::USB, [](FS::FileSystems fs) { return FS::isdir("n", fs) ? 0 : -1; }, "Filesystem not supported to isdir n"},
      {FS::ROOT,
       [](FS::FileSystems fs) {
         std::uint64_t total, free;
         return FS::getdiskspace(total, free, fs);
       },
       "Filesystem not supported for getdiskspace()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.context);
    E::OK();
    EXPECT_EQ(-1, c.op(c.fs));
    EXPECT_EQ(E::IO_FS_ERROR, E::GetLastError().Error);
    EXPECT_EQ(c.context, Context());
  }
  EXPECT_EQ(nullptr, FS::get_actual_filename("n", FS::USB));
  EXPECT_FALSE(FS::mounted(FS::SECONDARY));
  EXPECT_TRUE(FS::mounted(FS::USB));
  EXPECT_EQ(0u, FS::getblocksize(FS::PRIMARY));
  unsigned char mark[4] = {};
  EXPECT_FALSE(FS::write_mark(FS::PRIMARY, mark, 4));
  EXPECT_FALSE(FS::read_mark(FS::PRIMARY, mark, 4));
}

TEST_F(FileSystemTest, FailuresNameThePathAndTheReason) {
  EXPECT_EQ(-1, FS::open("missing", O_RDONLY, 0, FS::ROOT));
  EXPECT_EQ(E::IO_OPEN_ERROR, E::GetLastError().Error);
  EXPECT_EQ("Error opening missing (No such file or directory)", Context());
  EXPECT_EQ(-1, FS::remove("missing", FS::ROOT));
  EXPECT_EQ("unlink missing: No such file or directory", Context());
  EXPECT_EQ(-1, FS::rename("missing", "other", FS::ROOT));
  EXPECT_EQ("rename missing to other: No such file or directory", Context());
  EXPECT_EQ(-1, FS::access("missing", F_OK, FS::ROOT));
  EXPECT_EQ("Access missing: No such file or directory", Context());
  EXPECT_EQ(-1, FS::chdir("missing", FS::ROOT));
  EXPECT_EQ("chdir missing: No such file or directory", Context());
  std::time_t t = 0;
  EXPECT_EQ(-1, FS::getmodtime("missing", t, FS::ROOT));
  EXPECT_EQ("stat(missing): No such file or directory", Context());
  E::OK();
  EXPECT_FALSE(FS::isdir("missing", FS::ROOT));
  EXPECT_EQ(0u, E::GetLastError().Error);

  Touch("present");
  EXPECT_EQ(0, FS::access("present", F_OK, FS::ROOT));
  EXPECT_EQ(0, FS::getmodtime("present", t, FS::ROOT));
  EXPECT_LE(std::labs(static_cast<long>(std::time(nullptr) - t)), 60);
  EXPECT_FALSE(FS::isdir("present", FS::ROOT));
  EXPECT_TRUE(FS::isdir(".", FS::ROOT));
  // Special: whatever exists and is no regular file.
  ASSERT_EQ(0, ::mkfifo("pipe", 0600));
  ASSERT_EQ(0, ::symlink("/dev/null", "device"));
  ASSERT_EQ(0, ::symlink("present", "link"));
  for (const char* name : {"pipe", "device", "."}) EXPECT_TRUE(FS::isspecial(name, FS::ROOT)) << name;
  for (const char* name : {"present", "link", "missing"}) EXPECT_FALSE(FS::isspecial(name, FS::ROOT)) << name;
  EXPECT_EQ(0, FS::rename("present", "renamed", FS::ROOT));
  EXPECT_EQ(0, FS::remove("renamed", FS::ROOT));
  std::uint64_t total = 0, free = 0;
  EXPECT_EQ(0, FS::getdiskspace(total, free, FS::PRIMARY));
  EXPECT_GT(total, 0u);
  EXPECT_LE(free, total);
}

TEST_F(FileSystemTest, TemporaryDirectoryFromTheEnvironment) {
  const char* names[] = {"TMPDIR", "TMP", "TEMP", "TEMPDIR"};
  std::vector<std::pair<std::string, bool>> saved;
  for (const char* n : names) {
    const char* v = std::getenv(n);
    saved.emplace_back(v != nullptr ? v : "", v != nullptr);
    unsetenv(n);
  }
  EXPECT_STREQ("/tmp", FS::get_temporary_directory());
  setenv("TEMPDIR", "/d4", 1);
  EXPECT_STREQ("/d4", FS::get_temporary_directory());
  setenv("TMP", "/d2", 1);
  EXPECT_STREQ("/d2", FS::get_temporary_directory());
  setenv("TMPDIR", "/d1", 1);
  EXPECT_STREQ("/d1", FS::get_temporary_directory());
  for (size_t i = 0; i < saved.size(); ++i) {
    if (saved[i].second)
      setenv(names[i], saved[i].first.c_str(), 1);
    else
      unsetenv(names[i]);
  }
}

// Names are local text here and UTF-8 on the system, as every other tool names the files: a file
// named in UTF-8 is reached by its local name, a file made here gets its UTF-8 name, and what the
// system gives back (listings, the working directory, the environment) comes back local.
constexpr const char* CAFE_UTF8 = "caf\xC3\xA9 \xC3\xB1.seq";
constexpr const char* CAFE_LOCAL = "caf\x82 \xA4.seq";

TEST_F(FileSystemTest, UTF8NamesAreReachedByTheirLocalNames) {
  ASSERT_EQ(0, ::mkdir("d\xC3\xADr", 0777));
  Touch(std::string("d\xC3\xADr/") + CAFE_UTF8);
  const std::string local = std::string("d\xA1r/") + CAFE_LOCAL;
  std::time_t t = 0;
  struct Case {
    const char* what;
    bool done;
  } const cases[] = {
      {"access", FS::access(local.c_str(), F_OK, FS::ROOT) == 0},
      {"getmodtime", FS::getmodtime(local.c_str(), t, FS::ROOT) == 0},
      {"isdir", FS::isdir("d\xA1r", FS::ROOT)},
      {"not special", !FS::isspecial(local.c_str(), FS::ROOT)},
      {"same file", FS::same_file(local.c_str(), ("./d\xA1r/../" + local).c_str(), FS::ROOT)},
  };
  for (const Case& c : cases) EXPECT_TRUE(c.done) << c.what << ": " << Context();
  int fd = FS::open(local.c_str(), O_RDONLY, 0, FS::ROOT);
  EXPECT_GE(fd, 0) << Context();
  FS::close(fd);

  // Made here: UTF-8 on the disk, never the local bytes.
  fd = FS::open("a\xA4o", O_CREAT | O_WRONLY, 0644, FS::ROOT);
  ASSERT_GE(fd, 0) << Context();
  FS::close(fd);
  EXPECT_EQ(0, FS::mkdir("\x90/x", FS::ROOT));  // É, and a parent made on the way
  EXPECT_EQ(0, FS::rename("a\xA4o", "\x90/x/\xA5", FS::ROOT));
  EXPECT_TRUE(IsDirectory("\xC3\x89/x"));
  EXPECT_EQ(0, ::access("\xC3\x89/x/\xC3\x91", F_OK));
  EXPECT_NE(0, ::access("a\xA4o", F_OK));
  EXPECT_EQ(0, FS::remove("\x90/x/\xA5", FS::ROOT));
  EXPECT_NE(0, ::access("\xC3\x89/x/\xC3\x91", F_OK));

  // The working directory comes back local.
  char cwd[FS::MAX_PATH_LENGTH];
  ASSERT_EQ(0, FS::chdir("d\xA1r", FS::ROOT)) << Context();
  ASSERT_NE(nullptr, FS::getcwd(cwd, sizeof cwd)) << Context();
  EXPECT_EQ(dir + "/d\xA1r", cwd);
  EXPECT_EQ(nullptr, FS::getcwd(cwd, static_cast<unsigned>(dir.size() + 4)));  // the NUL has no room
  EXPECT_EQ("getcwd: " + std::string(std::strerror(ERANGE)), Context());
}

// Names kept in other bytes stay reachable. A name the system gives that is not all local
// characters in UTF-8 comes as its bytes; a name whose UTF-8 form reaches nothing reaches the file
// its bytes name, folder by folder. A character the local set lacks never turns into another that
// would reach another file ("?" is a name like any other here).
std::string Read(const std::string& name) {
  char text[64] = {};
  const int fd = ::open(name.c_str(), O_RDONLY);
  if (fd < 0) return "(none)";
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  return std::string(text, n > 0 ? static_cast<std::size_t>(n) : 0);
}

void Write(const std::string& name, const std::string& text) {
  const int fd = ::open(name.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
  ASSERT_GE(fd, 0) << name;
  ASSERT_EQ(static_cast<ssize_t>(text.size()), ::write(fd, text.data(), text.size()));
  ::close(fd);
}

std::string ReadLocal(const std::string& local) {
  const int fd = FS::open(local.c_str(), O_RDONLY, 0, FS::ROOT);
  if (fd < 0) return "(none)";
  char text[64] = {};
  const long n = FS::read(fd, text, sizeof text - 1);
  FS::close(fd);
  return std::string(text, n > 0 ? static_cast<std::size_t>(n) : 0);
}

struct DiskName {
  const char* what;
  std::string disk;   // the name's bytes on the disk
  std::string local;  // the name it is listed and reached under
};
const DiskName DISK_NAMES[] = {
    {"UTF-8", "caf\xC3\xA9 \xC3\xB1.seq", "caf\x82 \xA4.seq"},
    {"local bytes of an older program", "old\xA4.seq", "old\xA4.seq"},
    {"Latin-1", "lat\xF1.seq", "lat\xF1.seq"},
    {"a character the local set lacks", "caf\xE2\x82\xAC.seq", "caf\xE2\x82\xAC.seq"},
    {"its \"?\" namesake", "caf?.seq", "caf?.seq"},
    {"UTF-8 of no local character", "\xD6\xA4igo", "\xD6\xA4igo"},
    {"beyond the basic plane", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
};

TEST_F(FileSystemTest, EveryNameOnTheDiskIsReachedUnderTheNameItIsListedUnder) {
  for (const DiskName& n : DISK_NAMES) Write(n.disk, n.what);
  std::set<std::string> listed, expected{".", ".."};
  for (const char* n = FS::get_first_file(".", FS::ROOT); n != nullptr; n = FS::get_next_file()) listed.insert(n);
  for (const DiskName& n : DISK_NAMES) expected.insert(n.local);
  EXPECT_EQ(expected, listed);

  for (const DiskName& n : DISK_NAMES) {
    SCOPED_TRACE(n.what);
    std::time_t t = 0;
    EXPECT_EQ(n.what, ReadLocal(n.local)) << Context();
    EXPECT_EQ(0, FS::access(n.local.c_str(), R_OK, FS::ROOT)) << Context();
    EXPECT_EQ(0, FS::getmodtime(n.local.c_str(), t, FS::ROOT)) << Context();
    EXPECT_FALSE(FS::isspecial(n.local.c_str(), FS::ROOT));
    EXPECT_TRUE(FS::same_file(n.local.c_str(), ("./" + n.local).c_str(), FS::ROOT));
    EXPECT_EQ(0, FS::rename(n.local.c_str(), "moved", FS::ROOT)) << Context();
    EXPECT_EQ(n.what, Read("moved"));
    ASSERT_EQ(0, ::rename("moved", n.disk.c_str()));
    Write("other", "other");
    EXPECT_EQ(0, FS::rename("other", n.local.c_str(), FS::ROOT)) << "the file there is replaced";
    EXPECT_EQ("other", Read(n.disk));
    EXPECT_EQ(0, FS::remove(n.local.c_str(), FS::ROOT)) << Context();
    EXPECT_EQ("(none)", Read(n.disk));
  }
}

// Folder by folder, each in the form it has on the disk; what is made gets its UTF-8 name, also in
// a folder named in other bytes.
TEST_F(FileSystemTest, FoldersInAnyBytesLeadOnAndNewFilesGetUTF8Names) {
  ASSERT_EQ(0, ::mkdir("d\xE9", 0777));        // Latin-1
  ASSERT_EQ(0, ::mkdir("d\xE9/\xC3\xB1", 0777));  // UTF-8 inside it
  Write("d\xE9/\xC3\xB1/a\xA4o", "deep");
  EXPECT_EQ("deep", ReadLocal("d\xE9/\xA4/a\xA4o"));
  EXPECT_TRUE(FS::isdir("d\xE9/\xA4", FS::ROOT));

  const int fd = FS::open("d\xE9/\xA4/nuevo \xA4", O_CREAT | O_WRONLY, 0644, FS::ROOT);
  ASSERT_GE(fd, 0) << Context();
  FS::close(fd);
  EXPECT_EQ("", Read("d\xE9/\xC3\xB1/nuevo \xC3\xB1"));
  EXPECT_EQ(0, FS::mkdir("d\xE9/\xA4/x/y", FS::ROOT)) << Context();
  EXPECT_TRUE(IsDirectory("d\xE9/\xC3\xB1/x/y"));
}

// The ASCII folders before the first part beyond ASCII lead on as they stand, however many and
// however long, from the working folder or from the root; from that part on each part takes its
// form on the disk, and two files answering to one is refused by the name up to there.
TEST_F(FileSystemTest, AsciiFoldersBeforeThePartsBeyondAsciiLeadOn) {
  const std::string prefixes[] = {"a/", "a/bb/ccc/", "a/" + std::string(196, 'f') + "/", dir + "/r/"};
  for (const std::string& p : prefixes) {
    SCOPED_TRACE(p);
    std::filesystem::create_directories(p + "d\xE9/\xC3\xB1");  // Latin-1, then UTF-8 inside it
    Write(p + "d\xE9/\xC3\xB1/a\xA4o", "deep");
    EXPECT_EQ("deep", ReadLocal(p + "d\xE9/\xA4/a\xA4o")) << Context();
    const int fd = FS::open((p + "d\xE9/\xA4/nuevo \xA4").c_str(), O_CREAT | O_WRONLY, 0644, FS::ROOT);
    EXPECT_GE(fd, 0) << Context();
    if (fd >= 0) FS::close(fd);
    EXPECT_EQ("", Read(p + "d\xE9/\xC3\xB1/nuevo \xC3\xB1"));
    Write(p + "g\xA4.seq", "bytes");
    Write(p + "g\xC3\xB1.seq", "UTF-8");
    FileTestUtil::ExpectRefusedEverywhere(p + "g\xA4.seq", p + "g\xA4.seq: named in UTF-8 and in other bytes");
    EXPECT_EQ("bytes", Read(p + "g\xA4.seq"));
    EXPECT_EQ("UTF-8", Read(p + "g\xC3\xB1.seq"));
  }
}

// Two names on the disk that read as one local name, its UTF-8 form and its bytes: neither is
// chosen. Every operation on the name, or on a path through it, is refused and says so, and both
// files stay as they were. One file under both names (a hard link, a link to the other) is no
// conflict.
TEST_F(FileSystemTest, ANameTwoFilesAnswerToIsRefused) {
  const struct {
    const char* what;
    std::vector<std::string> files;  // on the disk, each holding its own name; a folder ends in "/"
    std::string local;               // the name given
    std::string part;                // the part two files answer to
  } cases[] = {
      {"Latin-1 beside UTF-8", {"lat\xF1.seq", "lat\xC2\xB1.seq"}, "lat\xF1.seq", "lat\xF1.seq"},
      {"an older program's bytes beside UTF-8", {"old\xA4.seq", "old\xC3\xB1.seq"}, "old\xA4.seq", "old\xA4.seq"},
      {"a character the local set lacks beside what its bytes read as",
       {"caf\xE2\x82\xAC.seq", "caf\xC3\x94\xC3\xA9\xC2\xBC.seq"}, "caf\xE2\x82\xAC.seq", "caf\xE2\x82\xAC.seq"},
      {"local text that reads as UTF-8", {"\xD6\xA4igo.seq", "\xC3\x8D\xC3\xB1igo.seq"}, "\xD6\xA4igo.seq",
       "\xD6\xA4igo.seq"},
      {"both forms of a folder", {"d\xF1/uno.seq", "d\xC2\xB1/uno.seq"}, "d\xF1/uno.seq", "d\xF1"},
      {"the folder's other form empty", {"e\xF1/uno.seq", "e\xC2\xB1/"}, "e\xF1/uno.seq", "e\xF1"},
      {"a file beside a folder", {"f\xA4/x.seq", "f\xC3\xB1"}, "f\xA4/x.seq", "f\xA4"},
      {"in a folder of its own", {"sub/g\xA4.seq", "sub/g\xC3\xB1.seq"}, "sub/g\xA4.seq", "sub/g\xA4.seq"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& f : c.files) {
      const std::size_t slash = f.rfind('/');
      if (slash != std::string::npos) ::mkdir(f.substr(0, slash).c_str(), 0777);
      if (f.back() != '/') Write(f, f);
    }
    FileTestUtil::ExpectRefusedEverywhere(c.local, c.part + ": named in UTF-8 and in other bytes");
    for (const std::string& f : c.files) {
      if (f.back() != '/') {
        EXPECT_EQ(f, Read(f));
      }
    }
    EXPECT_NE(0, ::access("moved", F_OK));
  }

  // A link that leads nowhere is there too.
  Write("h\xA4.seq", "bytes");
  ASSERT_EQ(0, ::symlink("nowhere", "h\xC3\xB1.seq"));
  FileTestUtil::ExpectRefusedEverywhere("h\xA4.seq", "h\xA4.seq: named in UTF-8 and in other bytes");
  EXPECT_EQ("bytes", Read("h\xA4.seq"));
  EXPECT_NE(0, ::access("nowhere", F_OK)) << "nothing made through the link";

  // One file under both names.
  Write("i\xA4.seq", "one file");
  ASSERT_EQ(0, ::link("i\xA4.seq", "i\xC3\xB1.seq"));
  ASSERT_EQ(0, ::symlink("j\xA4.seq", "j\xC3\xB1.seq"));
  Write("j\xA4.seq", "one file");
  for (const char* name : {"i\xA4.seq", "j\xA4.seq"}) {
    EXPECT_EQ("one file", ReadLocal(name)) << Context();
    EXPECT_EQ(0, FS::access(name, F_OK, FS::ROOT)) << Context();
  }
}

// A refused name leaves a SystemName empty either way; only SetReporting says why, in the current
// error, and Set leaves that as it was.
TEST_F(FileSystemTest, OnlySetReportingSaysWhyANameIsRefused) {
  Write("k\xA4.seq", "bytes");
  Write("k\xC3\xB1.seq", "UTF-8");
  const std::string over(FS::MAX_PATH_LENGTH, 'a');
  const struct {
    std::string name;
    E::ErrNo error;
    std::string context;
  } cases[] = {
      {over, E::IO_FS_ERROR, "Path too long: " + over},
      {"k\xA4.seq", E::IO_AMBIGUOUS_NAME, "k\xA4.seq: named in UTF-8 and in other bytes"},
  };
  FS::SystemName system;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.context.substr(0, 20));
    ASSERT_TRUE(system.Set("plain.seq"));
    E::SetWithContext(E::IO_READ_ERROR, "before");
    EXPECT_FALSE(system.Set(c.name.c_str()));
    EXPECT_FALSE(system.ok());
    EXPECT_STREQ("", system.c_str());
    EXPECT_EQ(E::IO_READ_ERROR, E::GetLastError().Error);
    EXPECT_EQ("before", Context());

    ASSERT_TRUE(system.Set("plain.seq"));
    EXPECT_FALSE(system.SetReporting(c.name.c_str()));
    EXPECT_FALSE(system.ok());
    EXPECT_STREQ("", system.c_str());
    EXPECT_EQ(c.error, E::GetLastError().Error);
    EXPECT_EQ(c.context.substr(0, E::ErrInfo::MAX_CONTEXT), Context());
  }
  Write("m\xA4.seq", "bytes only");
  E::OK();
  EXPECT_TRUE(system.SetReporting("m\xA4.seq"));
  EXPECT_STREQ("m\xA4.seq", system.c_str());
  EXPECT_EQ(0, E::GetLastError().Error);
}

// The working folder and the environment give their names as a listing does.
TEST_F(FileSystemTest, TheWorkingFolderAndTheEnvironmentKeepEveryName) {
  ASSERT_EQ(0, ::mkdir("\xE2\x82\xAC", 0777));
  ASSERT_EQ(0, ::chdir("\xE2\x82\xAC"));
  char cwd[FS::MAX_PATH_LENGTH];
  ASSERT_NE(nullptr, FS::getcwd(cwd, sizeof cwd)) << Context();
  EXPECT_EQ(dir + "/\xE2\x82\xAC", cwd);
  ASSERT_EQ(0, ::chdir(".."));

  const char* saved = std::getenv("TMPDIR");
  const std::string kept = saved != nullptr ? saved : "";
  const struct {
    std::string value, local;
  } cases[] = {
      {dir + "/t\xC3\xB1", dir + "/t\xA4"},
      {dir + "/t\xE2\x82\xAC", dir + "/t\xE2\x82\xAC"},
      {dir + "/t\xF1", dir + "/t\xF1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    ASSERT_EQ(0, ::mkdir(c.value.c_str(), 0777));
    setenv("TMPDIR", c.value.c_str(), 1);
    EXPECT_EQ(c.local, FS::getenv("TMPDIR"));
    const char* folder = FS::get_temporary_directory();
    ASSERT_NE(nullptr, folder) << Context();
    EXPECT_EQ(c.local, folder);
    const std::string made = std::string(folder) + "/made";
    const int fd = FS::open(made.c_str(), O_CREAT | O_WRONLY, 0644, FS::ROOT);
    EXPECT_GE(fd, 0) << Context();
    FS::close(fd);
    EXPECT_EQ("", Read(c.value + "/made")) << "made in the folder the variable names";
  }
  if (saved != nullptr)
    setenv("TMPDIR", kept.c_str(), 1);
  else
    unsetenv("TMPDIR");
  EXPECT_EQ(nullptr, FS::getenv("SORN_TEST_NEVER_SET"));
}

// A character the local set lacks, written in UTF-8: its bytes, as the system keeps them.
TEST(NamesAsWritten, ACharacterTheLocalSetLacksKeepsItsBytes) {
  EXPECT_EQ("caf\xE2\x82\xAC.seq", FS::NameAsWritten("caf\xE2\x82\xAC.seq"));
}

// The bound is the system's: a name that fits the local buffers but not in UTF-8 fails, uncut.
TEST_F(FileSystemTest, TheBoundHoldsForTheSystemsForm) {
  const std::string fits(FS::MAX_PATH_LENGTH / 2 - 1, '\xA4');  // 4094 bytes and the NUL in UTF-8
  const std::string over = fits + "\xA4";
  struct Case {
    const std::string& name;
    const char* context;
  } const cases[] = {
      {fits, "Error opening "},  // too long for the system's own name bound, not for ours
      {over, "Path too long: "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(-1, FS::open(c.name.c_str(), O_CREAT | O_WRONLY, 0644, FS::ROOT));
    EXPECT_EQ(0u, Context().find(c.context)) << Context().substr(0, 20);
    EXPECT_EQ(-1, FS::mkdir(c.name.c_str(), FS::ROOT));
  }
  EXPECT_FALSE(FS::SystemName(over.c_str()).ok());
  EXPECT_STREQ("", FS::SystemName(over.c_str()).c_str());
  std::set<std::string> names;
  for (const char* n = FS::get_first_file(".", FS::ROOT); n != nullptr; n = FS::get_next_file()) names.insert(n);
  EXPECT_EQ((std::set<std::string>{".", ".."}), names) << "nothing made under a cut name";
}

// The data directory is configured once per process: this test is the only one that does it.
TEST_F(FileSystemTest, DataDirectoryHoldsPrimaryNames) {
  ASSERT_EQ(0, FS::mkdir("env", FS::ROOT));
  const std::string env = dir + "/env";
  setenv("DATAFILES", env.c_str(), 1);
  ASSERT_TRUE(FS::Init(true, "x"));
  unsetenv("DATAFILES");
  const std::string base = env + "/x";
  EXPECT_TRUE(IsDirectory(base));
  EXPECT_EQ(base + "/a/b", FS::get_actual_filename("a/b", FS::PRIMARY));
  EXPECT_EQ(base + "//abs", FS::get_actual_filename("/abs", FS::PRIMARY));
  EXPECT_STREQ("a/b", FS::get_actual_filename("a/b", FS::ROOT));

  // Both names of a rename resolve under it.
  Touch(base + "/old");
  EXPECT_EQ(0, FS::rename("old", "new", FS::PRIMARY));
  EXPECT_EQ(0, ::access((base + "/new").c_str(), F_OK));
  EXPECT_EQ(-1, FS::rename("gone", "new", FS::PRIMARY));
  EXPECT_EQ("rename " + base + "/gone to " + base + "/new: No such file or directory", Context());

  // A path too long for the buffers fails; it is never cut.
  const std::string longName(FS::MAX_PATH_LENGTH, 'L');
  E::OK();
  EXPECT_EQ(nullptr, FS::get_actual_filename(longName.c_str(), FS::PRIMARY));
  EXPECT_EQ(E::IO_FS_ERROR, E::GetLastError().Error);
  struct Case {
    const char* what;
    int result;
  } const cases[] = {
      {"open", FS::open(longName.c_str(), O_RDONLY, 0, FS::PRIMARY)},
      {"rename to", FS::rename("new", longName.c_str(), FS::PRIMARY)},
      {"rename from", FS::rename(longName.c_str(), "new", FS::PRIMARY)},
      {"remove", FS::remove(longName.c_str(), FS::PRIMARY)},
      {"mkdir", FS::mkdir(longName.c_str(), FS::PRIMARY)},
  };
  for (const Case& c : cases) EXPECT_EQ(-1, c.result) << c.what;
  EXPECT_EQ(0, ::access((base + "/new").c_str(), F_OK)) << "a failed rename moved the file";
  EXPECT_EQ(nullptr, FS::dirname((longName + "/x").c_str()));

  // Switching the data directory off uses names unchanged again; the base path stays fixed.
  ASSERT_TRUE(FS::Init(false, nullptr));
  EXPECT_STREQ("a/b", FS::get_actual_filename("a/b", FS::PRIMARY));
  ASSERT_TRUE(FS::Init(true, "elsewhere"));
  EXPECT_EQ(base + "/a", FS::get_actual_filename("a", FS::PRIMARY));
  Sorn::System::Params off;
  Sorn::System::Init(off);
  EXPECT_STREQ("a", FS::get_actual_filename("a", FS::PRIMARY));
}

}  // namespace
