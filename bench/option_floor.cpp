// The floor of the example run with Boost.Program_options: the same option table, the example's
// arguments parsed and stored, and one line written to a file. Whatever Tarnwick costs beyond
// this program is its own work (banner, header, descriptions, report).
//   option_floor OUTPUT_FILE ARGUMENT...
#include <boost/program_options.hpp>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
  namespace po = boost::program_options;
  if (argc < 2) return 2;
  po::options_description table("Allowed options");
  table.add_options()                                                         //
      ("help", po::value<std::string>(), "help")                              //
      ("hbn", po::value<std::string>(), "hexfile_basename")                   //
      ("hfn", po::value<std::string>(), "hexfile_fullname")                   //
      ("hpn", po::value<std::string>(), "hexfile_pathname")                   //
      ("swnr", po::value<std::string>(), "software_part_number")              //
      ("csd", po::value<std::vector<std::string>>(), "checksum_description")  //
      ("out", po::value<std::string>(), "outfile_name");
  po::variables_map options;
  po::store(po::parse_command_line(argc - 1, argv + 1, table), options);
  po::notify(options);
  std::ofstream(argv[1]) << options.size() << std::endl;
  return 0;
}
