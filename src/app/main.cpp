#include <csignal>
#include <iostream>

#include "app/out_of_memory.h"
#include "app/program.h"
#include "version/banner.h"

int main(int argc, char* argv[]) {
  // A reader that has gone away or a file-size limit must not end the run half-way: the failed
  // write comes back as an error, the report still reaches its file, and the exit status tells.
  // Windows has neither signal: there a failed write is always an error.
#ifndef _WIN32
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  tarnwick::ReserveMemoryForFailures();
  tarnwick::PrintBanner(std::cout);
  return tarnwick::RunProgram(argc, argv, std::cout);
}
