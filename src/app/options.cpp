#include "app/options.h"

#include <boost/program_options/options_description.hpp>
#include <boost/program_options/parsers.hpp>
#include <boost/program_options/value_semantic.hpp>
#include <iostream>
#include <string>
#include <vector>

namespace tarnwick {

namespace po = boost::program_options;

bool ParseCommandLine(int argc, const char* const argv[], po::variables_map& options) {
  try {
    // Every option takes exactly one value per occurrence, --help included; only csd repeats.
    po::options_description table("Allowed options");
    table.add_options()                                                         //
        ("help", po::value<std::string>(), "help")                              //
        ("hbn", po::value<std::string>(), "hexfile_basename")                   //
        ("hfn", po::value<std::string>(), "hexfile_fullname")                   //
        ("hpn", po::value<std::string>(), "hexfile_pathname")                   //
        ("swnr", po::value<std::string>(), "software_part_number")              //
        ("csd", po::value<std::vector<std::string>>(), "checksum_description")  //
        ("out", po::value<std::string>(), "outfile_name");
    po::store(po::parse_command_line(argc, argv, table), options);
    po::notify(options);
    return true;
  } catch (...) {
    // Whatever the library objects to, the user gets the same answer: the usage text.
    return false;
  }
}

void PrintUsage() {
  static const char* const kUsageLines[] = {
      "",
      "Usage: Tarnwick",
      "  --help",
      "  --hbn[hexfile_basename]=myHexFileBaseName",
      "  --hfn[hexfile_fullname]=myHexFileFullName",
      "  --hpn[hexfile_pathname]=myHexFilePathName",
      "  --swnr[software_part_number]=mySoftwarePartNumberFile",
      "  --csd[checksum_description]=\"crc32 at 0x00003214 value 0x12345678 endian LITTLE "
      "resolved YES\"",
      "  --out[outfile_name]=myOutFileName",
      "",
  };
  for (const char* line : kUsageLines) std::cout << line << std::endl;
}

}  // namespace tarnwick
