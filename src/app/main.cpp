#include <malloc.h>

#include "app/program.h"
#include "version/banner.h"

int main(int argc, char* argv[]) {
  // A long header becomes a million small strings, freed all together at the end. Without the
  // fast bins, glibc merges each freed string into its free neighbours at once instead of
  // consolidating a million fast-bin entries later: about a tenth off reading a million-line
  // header (docs/performance.md).
  mallopt(M_MXFAST, 0);
  tarnwick::PrintBanner();
  return tarnwick::RunProgram(argc, argv);
}
