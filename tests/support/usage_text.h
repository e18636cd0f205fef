#pragma once

#include <string>

namespace tarnwick::test {

// The usage text that --help=1 prints after the banner, and a rejected command line after its
// error line.
inline const std::string kUsage =
    "\n"
    "Usage: Tarnwick\n"
    "  --help\n"
    "  --hbn[hexfile_basename]=myHexFileBaseName\n"
    "  --hfn[hexfile_fullname]=myHexFileFullName\n"
    "  --hpn[hexfile_pathname]=myHexFilePathName\n"
    "  --swnr[software_part_number]=mySoftwarePartNumberFile\n"
    "  --csd[checksum_description]=\"crc32 at 0x00003214 value 0x12345678 endian LITTLE resolved "
    "YES\"\n"
    "  --out[outfile_name]=myOutFileName\n"
    "\n";

}  // namespace tarnwick::test
