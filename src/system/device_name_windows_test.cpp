/*
 * Checks IsDeviceName and IsPipeName together on one table of paths: reserved names, the device
 * namespace, pipes and mailslots, and files on disk, with both separators and mixed case. Every
 * pipe is also a device, since IsDeviceName answers true for any pipe first.
 */
#include "system/device_name.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnwick::system {
namespace {

TEST(DeviceNameTest, NamesWindowsTakesToADeviceOrAPipe) {
  struct Case {
    std::string path;
    bool device;
    bool pipe;
  };
  // Only the last part is judged, so "con\cfg.h" is a file. "COM10" is no reserved name because a
  // COM or LPT name has exactly four characters. Yet \\.\COM10 is a device because it lies in the
  // device namespace and leads to no drive, share or volume.
  for (const Case& c : {
           // Reserved names, as Windows reads them in the last part of any path.
           Case{"CON", true, false},
           Case{"nul", true, false},
           Case{"NUL.txt", true, false},
           Case{"nul.tar.gz", true, false},
           Case{"NUL:", true, false},
           Case{"nul ", true, false},
           Case{"nul...", true, false},
           Case{"NUL .hex", true, false},
           Case{"C:\\build\\NUL", true, false},
           Case{"out/com1.hex", true, false},
           Case{"c:aux", true, false},
           Case{"PRN", true, false},
           Case{"COM0", true, false},
           Case{"COM9", true, false},
           Case{"LPT1", true, false},
           Case{"lpt3:", true, false},
           Case{"COM\xB9", true, false},
           Case{"CONIN$", true, false},
           Case{"conout$", true, false},
           // After \\?\ Windows takes a reserved name to a file on disk; refused all the same.
           Case{"\\\\?\\C:\\dir\\NUL", true, false},
           // The device namespace.
           Case{"\\\\.\\COM1", true, false},
           Case{"\\\\.\\COM10", true, false},
           Case{"//./COM1", true, false},
           Case{"\\\\?\\GLOBALROOT\\Device\\Null", true, false},
           Case{"\\\\.\\PhysicalDrive0", true, false},
           Case{"\\\\.\\C:", true, false},
           Case{"\\??\\C:", true, false},
           Case{"\\\\.\\mailslot\\box", true, false},
           Case{"\\\\server\\mailslot\\box", true, false},
           Case{"\\\\.\\", true, false},
           // Pipes, here and on another machine.
           Case{"\\\\.\\pipe\\build", true, true},
           Case{"\\\\.\\PIPE\\build", true, true},
           Case{"//./pipe/build", true, true},
           Case{"\\\\?\\pipe\\build", true, true},
           Case{"\\\\server\\pipe\\build", true, true},
           Case{"\\\\?\\UNC\\server\\pipe\\build", true, true},
           Case{"\\\\server\\pipe", true, false},
           // Files on disk.
           Case{"app.hex", false, false},
           Case{"console.h", false, false},
           Case{"nullable.h", false, false},
           Case{"COM10", false, false},
           Case{"LPT", false, false},
           Case{"con\\cfg.h", false, false},
           Case{"pipe\\cfg.h", false, false},
           Case{"C:\\build\\app.hex", false, false},
           Case{"\\\\?\\C:\\build\\app.hex", false, false},
           Case{"\\\\.\\C:\\build\\app.hex", false, false},
           Case{"\\\\?\\UNC\\server\\share\\app.hex", false, false},
           Case{"\\\\server\\share\\app.hex", false, false},
           Case{"\\\\?\\Volume{01234567-89ab-cdef-0123-456789abcdef}\\app.hex", false, false},
           Case{"", false, false},
       }) {
    // \\.\C: is a device because a drive leads to files only with a part after it. The empty path
    // has no parts and so names nothing.
    EXPECT_EQ(IsDeviceName(c.path), c.device) << c.path;
    // \\server\pipe is a device but not a pipe, since IsPipeName needs a name after "pipe".
    EXPECT_EQ(IsPipeName(c.path), c.pipe) << c.path;
  }
}

}  // namespace
}  // namespace tarnwick::system
