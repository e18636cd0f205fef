#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "temp_dir.h"
#include "textfile/line_reader.h"

namespace tarnwick {
namespace {

std::vector<std::string> AllLines(const std::string& fileName) {
  std::vector<std::string> lines;
  ForEachLine(fileName, [&lines](std::string_view line) {
    lines.emplace_back(line);
    return true;
  });
  return lines;
}

TEST(TextSourceTest, FilesOnDiskAreReadWithEitherLineEnding) {
  const test::TempDir dir;
  const std::vector<std::string> expected = {"#define _CFGID_TTNR 815", "", "last"};
  EXPECT_EQ(AllLines(dir.Write("crlf.h", "#define _CFGID_TTNR 815\r\n\r\nlast")), expected);
  EXPECT_EQ(AllLines(dir.Write("lf.h", "#define _CFGID_TTNR 815\n\nlast")), expected);
}

TEST(TextSourceTest, DevicesDirectoriesAndMissingFilesGiveNoLines) {
  const test::TempDir dir;
  for (const std::string& name :
       {std::string("NUL"), std::string("CON"), dir.path(), dir / "missing.h", std::string()}) {
    EXPECT_TRUE(AllLines(name).empty()) << name;
  }
}

}  // namespace
}  // namespace tarnwick
