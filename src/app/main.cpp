#include <csignal>

#include "app/program.h"
#include "version/banner.h"

int main(int argc, char* argv[]) {
  // A reader that has gone away or a file-size limit must not end the run half-way: the failed
  // write comes back as an error, the report still reaches its file, and the exit status tells.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  tarnwick::PrintBanner();
  return tarnwick::RunProgram(argc, argv);
}
