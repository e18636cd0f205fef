#include "app/program.h"
#include "version/banner.h"

int main(int argc, char* argv[]) {
  tarnwick::PrintBanner();
  return tarnwick::RunProgram(argc, argv);
}
