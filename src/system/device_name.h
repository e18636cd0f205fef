#pragma once

#include <string>

namespace tarnwick::system {

// True when Windows takes `path` to a device, not to a file on disk, so that opening it could
// move the device (a serial line, a printer port) or connect to a pipe's server: a path in the
// device namespace (\\.\COM1, \\?\GLOBALROOT\..., \\.\PhysicalDrive0; not \\?\ or \\.\ before a
// drive's, a share's or a volume's path), a pipe or mailslot on this or another machine
// (\\server\pipe\NAME), or a path whose last part is a reserved device name (CON, PRN, AUX, NUL,
// CONIN$, CONOUT$, COM0 to COM9, LPT0 to LPT9, and COM or LPT with a superscript digit), in any
// case, whatever follows it after a dot or a colon and with trailing spaces, as Windows reads them.
// A reserved name counts also after \\?\ (\\?\C:\dir\NUL), where Windows would take it to a file
// on disk: such a file is refused with the devices, which errs on the safe side.
bool IsDeviceName(const std::string& path);

// True when `path` names a named pipe: \\.\pipe\NAME, \\?\pipe\NAME or \\server\pipe\NAME.
bool IsPipeName(const std::string& path);

}  // namespace tarnwick::system
