// The inner steps of one run, each on its own, so that a slowdown shows where it is. Whole runs
// are timed by scripts/bench.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "checksum/checksum_parser.h"
#include "report/checksum_lines.h"
#include "report/report_info.h"
#include "report/report_writer.h"
#include "temp_dir.h"
#include "textfile/line_reader.h"
#include "textfile/part_number_reader.h"

namespace tarnwick {
namespace {

// The one description every benchmark here parses or renders; BM_RenderReport ends with an error
// if it stops parsing.
const std::string kDescription = "crc32 at 0x0000FFFC value 0x8A1B2C3D endian LITTLE resolved YES";

// Writes a header of `lines` lines like those of a configuration header, the definition last, to
// `name` in `dir`, and returns its path.
std::string WriteHeader(const test::TempDir& dir, const std::string& name, int lines) {
  // The lines before the definition cycle through four shapes by i % 4. For 10000 lines, i runs
  // from 0 to 9998, giving 9999 lines plus the definition; for 1 line, only the definition is
  // written.
  std::ostringstream text;
  for (int i = 0; i + 1 < lines; ++i) {
    switch (i % 4) {
      case 0:
        text << "/* Module " << i << " configuration */\n";
        break;
      case 1:
        text << "#define CFG_M" << i << "_ENABLE        (1u)\n";
        break;
      case 2:
        text << "extern const cfg_m" << i << "_t cfg_m" << i << ";\n";
        break;
      default:
        text << "\n";
        break;
    }
  }
  text << "#define _CFGID_TTNR 0815402117\n";
  return dir.Write(name, text.str());
}

void BM_ParseChecksumDescription(benchmark::State& state) {
  // DoNotOptimize keeps each parse result in use, so the call cannot be removed as dead code.
  for (auto _ : state) benchmark::DoNotOptimize(ParseChecksumDescription(kDescription));
}
BENCHMARK(BM_ParseChecksumDescription);

void BM_AppendHexText(benchmark::State& state) {
  // The number rises every iteration, so the text is not the same value each time.
  std::uint32_t number = 0x8A1B2C3D;
  std::string text;
  for (auto _ : state) {
    // Cleared each round, so the text holds a single number's hex rather than growing with the
    // iteration count.
    text.clear();
    AppendHexText(text, number);
    benchmark::DoNotOptimize(text);
    ++number;
  }
}
BENCHMARK(BM_AppendHexText);

void BM_AppendChecksumLines(benchmark::State& state) {
  ChecksumInfo checksum(ChecksumKind::crc32);
  checksum.address = 0x0000FFFC;
  checksum.value = 0x8A1B2C3D;
  checksum.endian = Endian::little;
  // The arguments 0 and 1 time the unresolved and the resolved form of the same checksum.
  checksum.resolved = state.range(0) != 0;
  std::string text;
  for (auto _ : state) {
    text.clear();
    AppendChecksumLines(checksum, text);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_AppendChecksumLines)->ArgName("resolved")->Arg(0)->Arg(1);

void BM_RenderReport(benchmark::State& state) {
  ReportInfo report;
  report.partNumber = "0815402117";
  report.softwareLabel = "APP_V2";
  report.hexFileName = "app_v2.hex";
  report.fileSize = 2888;
  const std::optional<ChecksumInfo> checksum = ParseChecksumDescription(kDescription);
  if (!checksum) {
    state.SkipWithError("the benchmark's checksum description does not parse");
    return;
  }
  // Three copies of the parsed checksum fill the report's checksum list.
  report.checksums.assign(3, *checksum);
  for (auto _ : state) benchmark::DoNotOptimize(RenderReport(report));
}
BENCHMARK(BM_RenderReport);

// The command line of the example run, with `descriptions` descriptions.
void BM_ParseCommandLine(benchmark::State& state) {
  std::vector<const char*> argv = {"Tarnwick", "--hbn",      "APP_V2", "--hfn",       "app_v2.hex",
                                   "--hpn",    "app_v2.hex", "--swnr", "app_v2_cfg.h"};
  // Each description adds two entries, "--csd" and its value; for 1000 descriptions, argv holds 9
  // + 2000 = 2009 pointers.
  for (std::int64_t i = 0; i < state.range(0); ++i) {
    argv.push_back("--csd");
    argv.push_back(kDescription.c_str());
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParseCommandLine(static_cast<int>(argv.size()), argv.data()));
  }
  // Items are counted per description, so the reported rate is descriptions per second.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParseCommandLine)->ArgName("descriptions")->Arg(3)->Arg(1000);

// Per line of a header: the reader alone, and the reader with the search for the definition.
void BM_ForEachLine(benchmark::State& state) {
  // The folder and header are created once, before the timed loop, so writing the file is not part
  // of the measurement.
  const test::TempDir dir;
  const std::string header = WriteHeader(dir, "cfg.h", static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::size_t length = 0;
    ForEachLine(header, [&length](std::string_view line) {
      length += line.size();
      return true;
    });
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ForEachLine)->ArgName("lines")->Arg(10000);

void BM_ReadPartNumber(benchmark::State& state) {
  const test::TempDir dir;
  const std::string header = WriteHeader(dir, "cfg.h", static_cast<int>(state.range(0)));
  // With 1 line the header is the definition alone; with 10000 the definition follows 9999 other
  // lines.
  for (auto _ : state) benchmark::DoNotOptimize(ReadPartNumber(header));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadPartNumber)->ArgName("lines")->Arg(1)->Arg(10000);

}  // namespace
}  // namespace tarnwick

// Supplies main, which runs every benchmark registered above.
BENCHMARK_MAIN();
