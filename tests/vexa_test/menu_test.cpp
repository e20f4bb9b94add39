// The program's menu, run as a process on terminals of several sizes against the printer
// simulator: the page layout and header, turning pages, searching, and reading option codes; and
// no file of its own (a recording, the history) that is a named pipe holding it.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/printer_sim/printer_sim.h"
#include "vexa_test/program.h"

namespace {

using ProgramTest::ENTER;
using ProgramTest::ESC;
using ProgramTest::Hex;
using ProgramTest::MenuCode;
using ProgramTest::Program;
using TestSupport::PrinterSim;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Columns a UTF-8 text takes: one per character.
std::size_t Columns(const std::string& text) {
  std::size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

// The header of a page: target, model and page text spread over the width.
std::string Header(const std::string& target, const std::string& model, const std::string& page, unsigned width) {
  const long total = static_cast<long>(width) - static_cast<long>(Columns(target) + Columns(model) + Columns(page));
  const long left = total / 2;
  return target + std::string(static_cast<std::size_t>(left), ' ') + model +
         std::string(static_cast<std::size_t>(total - left), ' ') + page;
}

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override { Port = std::to_string(Sim.ListenTcp()); }
  std::vector<std::string> Args() const { return {"ethernet", "127.0.0.1:" + Port}; }
  std::string Target() const { return "eth@127.0.0.1:" + Port; }

  PrinterSim Sim;
  std::string Port;
};

// The first page at 80 x 24: header, separator, the first group, and 21 entry rows.
TEST_F(MenuTest, FirstPageLayout) {
  Program p(Args());
  ASSERT_TRUE(p.Expect("Opción: "));
  const std::string page = p.LastPage();
  const std::size_t of = page.find("Página 1/");
  ASSERT_NE(std::string::npos, of) << page;
  const std::string pageText = page.substr(of, page.find_first_not_of("0123456789", of + 10) - of);
  // The header fills the 80 columns exactly, without a line end.
  const std::string header = Header(Target(), "Vexa SIM-2G", pageText, 80);
  ASSERT_EQ(0u, page.find(header + std::string(80, '-') + "\n")) << page;
  const std::vector<std::string> rows = Lines(page.substr(header.size() + 81));
  ASSERT_EQ(21u, rows.size()) << page;
  EXPECT_EQ("0. Bajadas", rows[0]);
  EXPECT_EQ(0u, rows[1].find("    01 - ")) << rows[1];
  for (const std::string& row : rows) EXPECT_GE(80u, Columns(row)) << row;
  p.Type(ESC);
  EXPECT_EQ(0, p.Wait());
}

// A terminal that reports no size, or fewer rows than the header, the separator and the prompt
// take, is laid out as 80 x 24.
TEST_F(MenuTest, UnusableSizesTakenAs80x24) {
  std::string reference;
  {
    Program p(Args());
    ASSERT_TRUE(p.Expect("Opción: "));
    reference = p.LastPage();
    p.Type(ESC);
    EXPECT_EQ(0, p.Wait());
  }
  const struct {
    unsigned short Cols, Rows;
  } sizes[] = {{0, 0}, {80, 0}, {0, 24}, {120, 2}, {40, 1}};
  for (const auto& size : sizes) {
    ProgramTest::Options o;
    o.Cols = size.Cols;
    o.Rows = size.Rows;
    Program p(Args(), o);
    ASSERT_TRUE(p.Expect("Opción: ")) << size.Cols << "x" << size.Rows;
    EXPECT_EQ(reference, p.LastPage()) << size.Cols << "x" << size.Rows;
    p.Type(ESC);
    EXPECT_EQ(0, p.Wait());
  }
}

// Narrow and short terminals: every row fits unless a single word does not, and a page never has
// more rows than the screen.
TEST_F(MenuTest, SmallTerminals) {
  const struct {
    unsigned short Cols, Rows;
  } sizes[] = {{40, 10}, {60, 7}, {132, 50}};
  for (const auto& size : sizes) {
    ProgramTest::Options o;
    o.Cols = size.Cols;
    o.Rows = size.Rows;
    Program p(Args(), o);
    ASSERT_TRUE(p.Expect("Opción: "));
    const std::string page = p.LastPage();
    const std::size_t separator = page.find(std::string(size.Cols, '-') + "\n");
    ASSERT_NE(std::string::npos, separator) << page;
    const std::vector<std::string> rows = Lines(page.substr(separator + size.Cols + 1));
    EXPECT_EQ(size.Rows - 3u, rows.size()) << size.Cols << "x" << size.Rows;
    for (const std::string& row : rows) {
      const bool oneWord = row.find(' ', row.find_first_not_of(' ', 9)) == std::string::npos;
      EXPECT_TRUE(Columns(row) <= size.Cols || oneWord) << row;
    }
    p.Type(ESC);
    EXPECT_EQ(0, p.Wait());
  }
}

// Three to six rows leave room for a title and an option at most: every option gets a page of its
// own, under its group's title. The first group's title does not fit on the first page, which
// stays empty; a title whose option does not fit below it stands alone on its page, and the option
// follows on the next one under the same title. A page whose title and option need more rows than
// it has is drawn whole and scrolls.
TEST_F(MenuTest, ShortTerminals) {
  unsigned offered = 0;
  for (const auto& [group, commands] : Vexa::Test::GetGroupsOfCommands())
    for (const auto& c : commands) offered += c.Versions.empty() || c.Versions.count("6.20A") != 0;
  const std::regex option("    ([0-9a-f]{2,}|[RS$L]) - .*");
  for (const unsigned short rows : {3, 4, 5, 6}) {
    ProgramTest::Options o;
    o.Rows = rows;
    Program p(Args(), o);
    ASSERT_TRUE(p.Expect("Opción: ")) << rows;
    const std::string first = p.LastPage();
    const std::size_t of = first.find("Página 1/");
    ASSERT_NE(std::string::npos, of) << rows << "\n" << first;
    const unsigned pages = static_cast<unsigned>(std::stoul(first.substr(of + std::string("Página 1/").size())));
    // Every option on a page of its own, and more pages besides.
    EXPECT_LT(offered + 4, pages) << rows;
    std::vector<std::string> codes;
    for (unsigned n = 1; n <= pages; ++n) {
      if (n > 1) {
        p.Type(ProgramTest::PAGE_DOWN);
        ASSERT_TRUE(p.Expect("Página " + std::to_string(n) + "/" + std::to_string(pages))) << rows << ": " << n;
        ASSERT_TRUE(p.Expect("Opción: ")) << rows << ": " << n;
      }
      const std::string page = p.LastPage();
      const std::string separator = std::string(80, '-') + "\n";
      ASSERT_NE(std::string::npos, page.find(separator)) << rows << ": " << n << "\n" << page;
      const std::vector<std::string> entries = Lines(page.substr(page.find(separator) + separator.size()));
      if (n == 1) {
        // Blank rows down to the prompt's.
        EXPECT_EQ(std::vector<std::string>(rows - 3u, ""), entries) << rows;
        continue;
      }
      ASSERT_FALSE(entries.empty()) << rows << ": " << n;
      EXPECT_TRUE(std::regex_match(entries[0], std::regex("[0-9a-f]+\\. .+|Comandos internos"))) << entries[0];
      std::size_t options = 0;
      for (const std::string& entry : entries) {
        std::smatch m;
        if (!std::regex_match(entry, m, option)) continue;
        codes.push_back(m[1]);
        ++options;
      }
      EXPECT_GE(1u, options) << rows << ": " << n << "\n" << page;
      // As many rows as the page has, or as its title and option need.
      EXPECT_EQ(std::max<std::size_t>(rows - 3u, entries.size()), entries.size()) << rows << ": " << n;
    }
    // Every option once, in order.
    ASSERT_EQ(offered + 4, codes.size()) << rows;
    EXPECT_EQ("01", codes.front());
    EXPECT_EQ((std::vector<std::string>{"R", "S", "$", "L"}), std::vector<std::string>(codes.end() - 4, codes.end()));
    for (std::size_t i = 1; i < offered; ++i) EXPECT_LT(std::stoul(codes[i - 1], nullptr, 16), std::stoul(codes[i], nullptr, 16));
    p.Type(ESC);
    EXPECT_EQ(0, p.Wait());
  }
}

// Page Down from the last page shows the first, Page Up from the first the last; a code half typed
// survives the page change.
TEST_F(MenuTest, PagesTurnRound) {
  Program p(Args());
  ASSERT_TRUE(p.Expect("Opción: "));
  const std::string first = p.LastPage();
  const std::size_t of = first.find("Página 1/");
  const unsigned pages = static_cast<unsigned>(std::stoul(first.substr(of + std::string("Página 1/").size())));
  ASSERT_LT(1u, pages);
  p.Type(ProgramTest::PAGE_UP);
  ASSERT_TRUE(p.Expect("Página " + std::to_string(pages) + "/" + std::to_string(pages)));
  for (unsigned n = 1; n <= pages; ++n) {
    p.Type(ProgramTest::PAGE_DOWN);
    // The whole page is drawn once the prompt follows it.
    ASSERT_TRUE(p.Expect("Página " + std::to_string(n) + "/")) << n;
    ASSERT_TRUE(p.Expect("Opción: ")) << n;
    // Every page starts with a title: a group's number and name, repeated when the group runs
    // over from the page before, or the unnumbered title of the internal commands.
    const std::string page = p.LastPage();
    const std::string separator = std::string(80, '-') + "\n";
    const std::vector<std::string> rows = Lines(page.substr(page.find(separator) + separator.size()));
    ASSERT_FALSE(rows.empty()) << n;
    EXPECT_TRUE(std::regex_match(rows[0], std::regex("[0-9a-f]+\\. .+|Comandos internos"))) << n << ": " << rows[0];
    if (n == 1) {
      EXPECT_EQ(first, p.LastPage());
    }
  }
  p.Type(ProgramTest::PAGE_DOWN);
  ASSERT_TRUE(p.Expect("Página 1/"));
  // Half a code, a page turned, the rest of the code.
  const std::string code = Hex(MenuCode("ConsultarFechaHora", "6.20A"));
  p.Type(code.substr(0, 1));
  p.Type(ProgramTest::PAGE_DOWN);
  ASSERT_TRUE(p.Expect("Página 2/"));
  ASSERT_TRUE(p.Expect("Opción: " + code.substr(0, 1)));
  p.Type(code.substr(1) + ENTER);
  ASSERT_TRUE(p.Expect("ConsultarFechaHora - Consultar fecha y hora"));
  ASSERT_TRUE(p.Answer("Presione una tecla para volver al menú de opciones.", "x"));
  // The menu comes back on the page it was left from.
  ASSERT_TRUE(p.Expect("Opción: "));
  EXPECT_NE(std::string::npos, p.LastPage().find("Página 2/"));
  p.Type(ESC);
  EXPECT_EQ(0, p.Wait());
}

// A search prints every menu line holding the text, letters compared without case, and then
// waits for a key.
TEST_F(MenuTest, SearchListsMatchingLines) {
  Program p(Args());
  const struct {
    std::string Key;
    std::vector<std::string> MustFind;
  } cases[] = {
      {"FECHA Y HORA", {"Consultar fecha y hora"}},
      {Hex(MenuCode("ConsultarFechaHora", "6.20A")) + " - ", {"Consultar fecha y hora"}},
      {"zzzz", {}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(p.Answer("Opción: ", "/" + c.Key + ENTER));
    const std::size_t from = p.GetMark();
    ASSERT_TRUE(p.Expect("/" + c.Key));
    // Let the program draw the result and wait for the key.
    p.Type("x");
    ASSERT_TRUE(p.Expect(ProgramTest::CLEAR));
    const std::string shown = p.Screen().substr(from, p.GetMark() - from);
    const std::size_t start = shown.find('\n', shown.find("/" + c.Key));
    const std::vector<std::string> lines = Lines(shown.substr(start + 1, shown.rfind(ProgramTest::CLEAR) - start - 1));
    for (const std::string& must : c.MustFind)
      EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(must) != std::string::npos; }))
          << c.Key << "\n" << shown;
    if (c.MustFind.empty()) {
      EXPECT_TRUE(lines.empty()) << shown;
    }
    for (const std::string& line : lines) {
      std::string upper = line;
      std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char ch) { return std::toupper(ch); });
      std::string key = c.Key;
      std::transform(key.begin(), key.end(), key.begin(), [](unsigned char ch) { return std::toupper(ch); });
      EXPECT_NE(std::string::npos, upper.find(key)) << line;
    }
  }
  ASSERT_TRUE(p.Answer("Opción: ", ESC));
  EXPECT_EQ(0, p.Wait());
}

// Codes are hexadecimal, in either case, with leading blanks, zeros or 0x, and end at the first
// other character; anything else, or too many digits, is no option.
TEST_F(MenuTest, OptionCodes) {
  const std::string code = Hex(MenuCode("ConsultarFechaHora", "6.20A"));
  std::string upper = code;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char ch) { return std::toupper(ch); });
  const struct {
    std::string Typed;
    bool Chosen;
  } cases[] = {
      {code, true},
      {upper, true},
      {"0" + code, true},
      {"0x" + code, true},
      {" " + code, true},
      {code + "z", true},
      {"00000000" + code, true},
      // More digits than a code holds: never cut down to another code.
      {"1000000" + code, false},
      {"ffffffff000000" + code, false},
      {"", false},
      {"r", false},
      {"zz", false},
  };
  Program p(Args());
  for (const auto& c : cases) {
    ASSERT_TRUE(p.Answer("Opción: ", c.Typed + ENTER)) << c.Typed;
    const std::string expected = c.Chosen ? "ConsultarFechaHora - Consultar fecha y hora" : "Opción no reconocida\n";
    ASSERT_TRUE(p.Expect(expected)) << "[" << c.Typed << "]\n" << p.Since();
    ASSERT_TRUE(p.Answer("Presione una tecla para volver al menú de opciones.", "x")) << c.Typed;
  }
  ASSERT_TRUE(p.Answer("Opción: ", ESC));
  EXPECT_EQ(0, p.Wait());
  std::size_t queries = 0;
  for (const auto& r : Sim.Executed()) queries += r.Code == 0x59;
  EXPECT_EQ(7u, queries);
}

// No file the program opens for itself holds the menu as a named pipe that nobody reads or writes:
// a recording there is refused with the reason; the history file or its temporary file there is
// left alone, the program going on with the answers typed recalled for the run and the history
// kept. Escape then ends the program as ever.
TEST_F(MenuTest, NoOwnFileThatIsANamedPipeHoldsTheMenu) {
  using ProgramTest::ARROW_UP;
  using ProgramTest::Files;
  using ProgramTest::WorkFolder;
  const std::string BACK = "\nPresione una tecla para volver al menú de opciones.\n";
  const std::string history = "{\n\t\"Archivo: \":\n\t[\n\t\t\"old.seq\"\n\t]\n}";
  using Steps = std::vector<std::pair<std::string, std::string>>;  // a prompt, the keys typed at it
  const std::string code = Hex(MenuCode("ConsultarSubtotal", "6.20A"));
  const Steps recording = {
      {"Opción: ", "R" + ENTER},
      {"Secuencia abierta. Presione una tecla para comenzar a ingresar comandos.\n", "x"},
      {"Opción: ", code + ENTER},
      {"Impresión del subtotal <TAB para opciones> [NoImprimeSubtotal]: ", ENTER},
      {"Uso de display de cliente <TAB para opciones> [DisplayNo]: ", ENTER},
      {"Opción: ", "R" + ENTER},
      {"Archivo: ", "f.rec" + ENTER},
      {"No se pudo abrir \"f.rec\": Error de apertura: \"f.rec\" (P) [Error opening f.rec (" +
           std::string(std::strerror(ENXIO)) + ")]\n" + BACK,
       "x"},
  };
  // The menu's answer comes back with the arrow, and with a history of its own the file's from it.
  const auto recalled = [&](const std::string& file) {
    Steps steps = {{"Opción: ", "S" + ENTER}, {"Archivo: ", ESC}, {BACK, "x"}, {"Opción: ", ARROW_UP},
                   {"Opción: S", ENTER}};
    if (!file.empty()) steps.push_back({"Archivo: ", ARROW_UP});
    steps.push_back({"Archivo: " + file, ESC});
    steps.push_back({BACK, "x"});
    return steps;
  };
  const struct {
    const char* Name;
    std::string Fifo;
    Steps Keys;
    bool HistoryKept;  // a history of its own, left as it was
  } rows[] = {
      {"a recording", "f.rec", recording, false},
      {"the history", "vexa_test.hst", recalled(""), false},
      {"the history's temporary file", "vexa_test.hst.tmp", recalled("old.seq"), true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Name);
    const WorkFolder folder(r.HistoryKept ? Files{{"vexa_test.hst", history}} : Files{});
    ASSERT_EQ(0, ::mkfifo((folder.Path + "/" + r.Fifo).c_str(), 0666));
    Program p(Args(), folder.Options);
    for (const auto& [prompt, keys] : r.Keys) ASSERT_TRUE(p.Answer(prompt, keys)) << p.Since();
    ASSERT_TRUE(p.Answer("Opción: ", ESC));
    EXPECT_EQ(0, p.Wait());
    struct stat st {};
    EXPECT_TRUE(::stat((folder.Path + "/" + r.Fifo).c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
    if (r.HistoryKept) {
      EXPECT_EQ(history, folder.Read("vexa_test.hst"));
    }
    if (r.Fifo == "vexa_test.hst") {
      EXPECT_FALSE(folder.Has("vexa_test.hst.tmp"));
    }
  }
  // What was recorded is never sent, saved or not.
  for (const auto& e : Sim.Executed()) EXPECT_NE(0x43, e.Code);
}

}  // namespace
