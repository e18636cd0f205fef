/*
 * Checks on Windows that device names never get a size, and that a named pipe whose server is
 * waiting for a client is never connected to.
 */
#include <gtest/gtest.h>
#include <process.h>
#include <windows.h>

#include <string>

#include "app/hex_file_size.h"
#include "system/file_handle.h"

namespace tarnwick {
namespace {

TEST(HexFileSizeTest, DevicesHaveNoSize) {
  for (const std::string& name :
       {std::string("NUL"), std::string("nul.hex"), std::string("CON"), std::string("COM1"),
        std::string("LPT1:"), std::string("\\\\.\\COM1"),
        std::string("\\\\?\\GLOBALROOT\\Device\\Null")}) {
    EXPECT_FALSE(HexFileSize(name).size) << name;
  }
}

// Opening a pipe connects to its server, which takes the connection for its real client's.
TEST(HexFileSizeTest, PipeIsNeverConnectedTo) {
  // The process id keeps the pipe name apart from that of other test processes running at the same
  // time.
  const std::string name = "\\\\.\\pipe\\tarnwick-hex-" + std::to_string(::_getpid());
  const system::FileHandle server(
      ::CreateNamedPipeA(name.c_str(), PIPE_ACCESS_OUTBOUND | FILE_FLAG_OVERLAPPED,
                         PIPE_TYPE_BYTE | PIPE_WAIT, 1, 16, 16, 0, nullptr));
  ASSERT_TRUE(server.IsOpen());
  const HANDLE connected = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(connected, nullptr);
  const system::FileHandle event(connected);
  OVERLAPPED connection = {};
  connection.hEvent = connected;
  // An overlapped connect with no client yet returns FALSE with ERROR_IO_PENDING, and the event is
  // signalled once a client connects.
  EXPECT_EQ(::ConnectNamedPipe(server.Get(), &connection), FALSE);
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
  EXPECT_FALSE(HexFileSize(name).size);
  // A zero timeout only polls: WAIT_TIMEOUT means that HexFileSize made no connection.
  EXPECT_EQ(::WaitForSingleObject(connected, 0), static_cast<DWORD>(WAIT_TIMEOUT))
      << "a client connected";
  ::CancelIo(server.Get());
  // Waiting for the cancelled connect to finish leaves the system done with `connection` before it
  // goes out of scope.
  DWORD transferred = 0;
  ::GetOverlappedResult(server.Get(), &connection, &transferred, TRUE);
}

}  // namespace
}  // namespace tarnwick
