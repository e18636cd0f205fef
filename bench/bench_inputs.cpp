// Writes the inputs of scripts/bench into a folder, each once, in one process:
//   descriptions-spaced.args  30,000 checksum descriptions as command-line arguments, one a line,
//                             each as "--csd" and its value
//   descriptions-joined.args  the same descriptions, each as "--csd=VALUE"
//   header-LINES.h            part-number headers of 1,000, 10,000, 100,000 and 1,000,000 lines
//                             (about 45 bytes each), the definition on the last line
// The first N descriptions of a file are the arguments of a run with N descriptions.
//
//   bench_inputs FOLDER

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

constexpr int kDescriptions = 30000;

// The text of the description numbered `i`: every kind, both byte orders, resolved and not, at
// addresses and with values that differ from one description to the next.
std::string Description(std::uint64_t i) {
  static const char* const kKinds[] = {"crc16legacy", "crc16ccitt", "crc32", "cb16", "cb32"};
  char text[128];
  std::snprintf(text, sizeof text,
                "%s at 0x%08" PRIX64 " value 0x%08" PRIX64 " endian %s resolved %s", kKinds[i % 5],
                i * 4, (i * 2654435761u) % 4294967296u, i % 2 == 0 ? "BIG" : "LITTLE",
                i / 2 % 2 == 0 ? "YES" : "NO");
  return text;
}

// A configuration header of `lines` lines in blocks of six, one block per module, cut off where
// the lines run out; the part-number definition is the last line. False when it was not written.
bool WriteHeader(const std::string& path, int lines) {
  std::ofstream header(path, std::ios::binary);
  header << "#ifndef APP_CFG_H\n#define APP_CFG_H\n";
  int written = 2;
  // Writes one line made of `parts`, while the lines before the definition last.
  const auto line = [&](const auto&... parts) {
    if (written == lines - 1) return;
    (header << ... << parts) << '\n';
    ++written;
  };
  for (int m = 0; written < lines - 1; ++m) {
    line("/* Module ", m, " configuration: timers, limits and flags */");
    line("#define CFG_M", m, "_ENABLE                     (1u)");
    line("#define CFG_M", m, "_TIMEOUT_MS                 (", m * 37 % 1000, "u)");
    line("typedef struct { uint16_t id; uint8_t flags; } cfg_m", m, "_t;");
    line("extern const cfg_m", m, "_t cfg_m", m, "_instance;");
    line("");
  }
  header << "#define _CFGID_TTNR 0815402117\n";
  return static_cast<bool>(header.flush());
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_inputs FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  std::ofstream spaced(folder + "/descriptions-spaced.args", std::ios::binary);
  std::ofstream joined(folder + "/descriptions-joined.args", std::ios::binary);
  for (int i = 0; i < kDescriptions; ++i) {
    const std::string text = Description(static_cast<std::uint64_t>(i));
    spaced << "--csd\n" << text << '\n';
    joined << "--csd=" << text << '\n';
  }
  bool ok = spaced.flush() && joined.flush();
  for (const int lines : {1000, 10000, 100000, 1000000}) {
    ok = WriteHeader(folder + "/header-" + std::to_string(lines) + ".h", lines) && ok;
  }
  return ok ? 0 : 1;
}
