/*
 * Windows tests for TextSource, run through test::AllLines. Devices, directories, missing files
 * and an empty name give no lines. A named pipe that is written in small pieces and then closed is
 * read to its end, and CR LF endings become line ends.
 */
#include <gtest/gtest.h>
#include <process.h>
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "all_lines.h"
#include "system/file_handle.h"
#include "temp_dir.h"

namespace tarnwick {
namespace {

using test::AllLines;

TEST(TextSourceTest, DevicesDirectoriesAndMissingFilesGiveNoLines) {
  const test::TempDir dir;
  for (const std::string& name :
       {std::string("NUL"), std::string("CON"), dir.path(), dir / "missing.h", std::string()}) {
    EXPECT_TRUE(AllLines(name).empty()) << name;
  }
}

TEST(TextSourceTest, NamedPipeIsReadToItsEnd) {
  // The process id is in the name, so that test runs happening at the same time do not share a
  // pipe.
  const std::string name = "\\\\.\\pipe\\tarnwick-test-" + std::to_string(::_getpid());
  system::FileHandle server(::CreateNamedPipeA(name.c_str(), PIPE_ACCESS_OUTBOUND,
                                               PIPE_TYPE_BYTE | PIPE_WAIT, 1, 16, 16, 0, nullptr));
  ASSERT_TRUE(server.IsOpen());
  // Written in pieces smaller than a line, and closed: the reader sees the pipe end.
  std::thread writer([&server] {
    // ConnectNamedPipe also counts as connected when it fails with ERROR_PIPE_CONNECTED, which
    // means the reader opened the pipe before the call.
    if (::ConnectNamedPipe(server.Get(), nullptr) != 0 ||
        ::GetLastError() == ERROR_PIPE_CONNECTED) {
      const std::string text = "first line\r\n#define _CFGID_TTNR 42\r\nlast";
      for (std::size_t at = 0; at < text.size(); at += 3) {
        const std::string piece = text.substr(at, 3);
        DWORD written = 0;
        ::WriteFile(server.Get(), piece.data(), static_cast<DWORD>(piece.size()), &written,
                    nullptr);
      }
      ::FlushFileBuffers(server.Get());
    }
    EXPECT_TRUE(server.Close());
  });
  const std::vector<std::string> lines = AllLines(name);
  writer.join();
  EXPECT_EQ(lines, (std::vector<std::string>{"first line", "#define _CFGID_TTNR 42", "last"}));
}

}  // namespace
}  // namespace tarnwick
