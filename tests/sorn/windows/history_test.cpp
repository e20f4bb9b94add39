// The history file on Windows: written whole beside the old one, flushed, and put in its place.
#include <sorn/history.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../file_test_util.h"

namespace C = Sorn::Console;
namespace H = Sorn::Console::History;

namespace {

class WindowsHistory : public FileTestUtil::FileTest {};

TEST_F(WindowsHistory, EachAcceptedLineReplacesTheFile) {
  Write("h.hst", "{ \"Old: \": [ \"kept\" ] }");
  H::Parameters p;
  p.SaveHistoryOnFile = true;
  p.HistoryFilename = "h.hst";
  H::SetParameters(p);
  for (const char* typed : {"one", "two"}) {
    std::string line = typed;
    EXPECT_EQ(C::Success, H::KeyHandler(C::ENTER, 0, "P: ", line));
  }
  const std::string file = Read("h.hst");
  EXPECT_NE(std::string::npos, file.find("\"two\", \"one\"")) << file;
  EXPECT_NE(std::string::npos, file.find("\"kept\"")) << file;
  EXPECT_FALSE(std::filesystem::exists("h.hst.tmp"));
  H::SetParameters(H::Parameters());
}

}  // namespace
