// Fuzzes a whole run from an arbitrary command line. The input's NUL-separated pieces are the
// arguments. The run happens in a scratch directory that holds a header, a HEX file, an empty file
// and a subdirectory to be named; every '/' in the arguments becomes '_', so any path an argument
// names stays inside that directory. Standard output goes to /dev/null.
//
// Properties: the status is 0, 1 or -1; a rejected command line and an undelivered report leave
// every file alone; a run that succeeds writes at most one file, and that file is a report.
// Paths given to libFuzzer itself must be absolute, as the target changes directory.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/program.h"
#include "fuzz_check.h"
#include "report_text.h"
#include "temp_dir.h"

namespace {

struct Fixture {
  const char* name;
  const char* content;
};

// The files a command line can name; a run may overwrite them with a report, after which they are
// written afresh.
const Fixture kFixtures[] = {
    {"cfg.h", "/* Configuration of the image. */\n#define _CFGID_TTNR 0815\n"},
    {"app.hex", ":100000004420823CFDE6F1C26B30F90EC7DD01E40D\n:00000001FF\n"},
    {"empty.hex", ""},
};

// A directory: no report can be written to it, nor a header read from it.
const char kSubdirectory[] = "d";

std::string& ScratchDirectory() {
  static std::string path;
  return path;
}

const Fixture* FindFixture(const std::string& name) {
  for (const Fixture& fixture : kFixtures) {
    if (name == fixture.name) return &fixture;
  }
  return nullptr;
}

void WriteWholeFile(const std::string& name, const std::string& content) {
  std::ofstream file(name, std::ios::binary | std::ios::trunc);
  file << content;
  file.close();
  FUZZ_CHECK(!file.fail());
}

void RemoveScratchDirectory() {
  const std::string& path = ScratchDirectory();
  if (::chdir(path.c_str()) != 0) return;
  for (const std::string& name : tarnwick::test::Entries(".")) {
    if (name == kSubdirectory) {
      ::rmdir(name.c_str());
    } else {
      ::unlink(name.c_str());
    }
  }
  if (::chdir("/") == 0) ::rmdir(path.c_str());
}

void CreateScratchDirectory() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tarnwick-fuzz-run-XXXXXX";
  FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr);
  ScratchDirectory() = pattern;
  FUZZ_CHECK(std::atexit(RemoveScratchDirectory) == 0);
  FUZZ_CHECK(::chdir(pattern.c_str()) == 0);
  FUZZ_CHECK(::mkdir(kSubdirectory, 0700) == 0);
  for (const Fixture& fixture : kFixtures) WriteWholeFile(fixture.name, fixture.content);

  const int devNull = ::open("/dev/null", O_WRONLY);
  FUZZ_CHECK(devNull >= 0);
  FUZZ_CHECK(::dup2(devNull, STDOUT_FILENO) == STDOUT_FILENO);
  ::close(devNull);
}

// The arguments after the program name: each piece of the input that a NUL ends, and the text
// after the last NUL when there is some. No argument can name a path outside the working
// directory.
std::vector<std::string> Arguments(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> arguments;
  std::string current;
  for (std::size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == '\0') {
      arguments.push_back(current);
      current.clear();
    } else {
      current += c == '/' ? '_' : c;
    }
  }
  if (!current.empty()) arguments.push_back(current);
  return arguments;
}

// The files the run created or changed; the scratch directory is put back as it was.
std::vector<std::string> CollectWrittenFiles() {
  std::vector<std::string> written;
  for (const std::string& name : tarnwick::test::Entries(".")) {
    if (name == kSubdirectory) continue;
    const std::string content = tarnwick::test::ReadFile(name);
    const Fixture* fixture = FindFixture(name);
    if (fixture != nullptr && content == fixture->content) continue;
    written.push_back(content);
    if (fixture != nullptr) {
      WriteWholeFile(name, fixture->content);
    } else {
      FUZZ_CHECK(::unlink(name.c_str()) == 0);
    }
  }
  return written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (ScratchDirectory().empty()) CreateScratchDirectory();

  const std::vector<std::string> arguments = Arguments(data, size);
  std::vector<const char*> argv = {"Tarnwick"};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);

  const int status = tarnwick::RunProgram(static_cast<int>(argv.size() - 1), argv.data());
  const std::vector<std::string> written = CollectWrittenFiles();

  FUZZ_CHECK(status == 0 || status == 1 || status == -1);
  // /dev/null takes every write, so standard output must still be fine for the next run.
  FUZZ_CHECK(std::cout.good());
  if (status != 0) {
    FUZZ_CHECK(written.empty());
  } else {
    FUZZ_CHECK(written.size() <= 1);
    for (const std::string& report : written) {
      FUZZ_CHECK(report.rfind(tarnwick::test::kReportHead, 0) == 0);
    }
  }
  struct stat subdirectory = {};
  FUZZ_CHECK(::stat(kSubdirectory, &subdirectory) == 0 && S_ISDIR(subdirectory.st_mode));
  return 0;
}
