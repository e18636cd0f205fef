// Times whole processes the way a pipeline pays for them: each command is started, waited for,
// and charged the CPU time the kernel accounted to it (user + system, from wait4) and the wall
// time from spawn to exit. The commands take turns, each round all of them in a shuffled order,
// so that a slow spell of a shared machine hits them all alike, and the medians are reported.
//
//   interleaved_timer [--runs N] [--warmup N] COMMAND_FILE...
//
// A command file holds one argument per line, the program's path first. Where a line "--" comes
// first, the lines up to the next "--" are a command of their own that sets the scene before each
// run of the timed one (it removes the file the timed command creates, say), untimed. Standard
// input is /dev/null and standard output is discarded; standard error is kept. Prints one line per
// command, in the order given:
//   median_cpu_us median_wall_us median_peak_kib paired_cpu_ratio paired_wall_ratio
// where the paired ratios are the medians, over the rounds, of this command's cost divided by the
// first command's cost in the same round (1 for the first command itself).
// and fails when a command cannot be started or exits with a status other than 0.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <numeric>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Command {
  // Run before each run of `arguments`, untimed; empty: nothing.
  std::vector<std::string> setup;
  std::vector<std::string> arguments;
  std::vector<double> cpuMicroseconds;
  std::vector<double> wallMicroseconds;
  std::vector<double> peakKibibytes;
};

Command ReadCommand(const char* fileName) {
  std::ifstream file(fileName);
  if (!file) {
    std::fprintf(stderr, "interleaved_timer: cannot read %s\n", fileName);
    std::exit(2);
  }
  Command command;
  std::string line;
  if (std::getline(file, line) && line == "--") {
    while (std::getline(file, line) && line != "--") command.setup.push_back(line);
  } else if (file) {
    command.arguments.push_back(line);
  }
  while (std::getline(file, line)) command.arguments.push_back(line);
  if (command.arguments.empty()) {
    std::fprintf(stderr, "interleaved_timer: %s names no program\n", fileName);
    std::exit(2);
  }
  return command;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Each round's cost of one command over the same round's cost of another.
std::vector<double> PairedRatios(const std::vector<double>& costs,
                                 const std::vector<double>& baseline) {
  std::vector<double> ratios(costs.size());
  for (std::size_t i = 0; i < costs.size(); ++i) ratios[i] = costs[i] / baseline[i];
  return ratios;
}

double Microseconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_usec);
}

// Starts `arguments` and waits for it to exit with 0; puts its costs in `usage`, where given.
void Run(std::vector<std::string>& arguments, rusage* usage) {
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

  pid_t pid = 0;
  const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    std::fprintf(stderr, "interleaved_timer: cannot start %s: %s\n", argv[0], std::strerror(error));
    std::exit(2);
  }
  int status = 0;
  if (wait4(pid, &status, 0, usage) != pid) {
    std::perror("interleaved_timer: wait4");
    std::exit(2);
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "interleaved_timer: %s did not exit with 0 (status %d)\n", argv[0],
                 status);
    std::exit(2);
  }
}

// Sets the scene and runs the command once; records its costs when `record` is set.
void RunOnce(Command& command, bool record) {
  if (!command.setup.empty()) Run(command.setup, nullptr);
  rusage usage{};
  const auto start = std::chrono::steady_clock::now();
  Run(command.arguments, &usage);
  const auto end = std::chrono::steady_clock::now();
  if (!record) return;
  command.cpuMicroseconds.push_back(Microseconds(usage.ru_utime) + Microseconds(usage.ru_stime));
  command.wallMicroseconds.push_back(
      std::chrono::duration<double, std::micro>(end - start).count());
  command.peakKibibytes.push_back(static_cast<double>(usage.ru_maxrss));
}

}  // namespace

int main(int argc, char* argv[]) {
  int runs = 100;
  int warmup = 5;
  std::vector<Command> commands;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if ((argument == "--runs" || argument == "--warmup") && i + 1 < argc) {
      (argument == "--runs" ? runs : warmup) = std::atoi(argv[++i]);
    } else {
      commands.push_back(ReadCommand(argv[i]));
    }
  }
  if (commands.empty() || runs < 1) {
    std::fprintf(stderr, "usage: interleaved_timer [--runs N] [--warmup N] COMMAND_FILE...\n");
    return 2;
  }

  // Each round runs every command once, in an order of its own: a command that always ran right
  // after a heavy one would pay for what that one left behind (freed memory, cold caches).
  std::vector<std::size_t> order(commands.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::mt19937 random(20260101);
  for (int round = 0; round < warmup + runs; ++round) {
    std::shuffle(order.begin(), order.end(), random);
    for (const std::size_t index : order) RunOnce(commands[index], round >= warmup);
  }
  for (const Command& command : commands) {
    std::printf("%.1f %.1f %.0f %.4f %.4f\n", Median(command.cpuMicroseconds),
                Median(command.wallMicroseconds), Median(command.peakKibibytes),
                Median(PairedRatios(command.cpuMicroseconds, commands[0].cpuMicroseconds)),
                Median(PairedRatios(command.wallMicroseconds, commands[0].wallMicroseconds)));
  }
  return 0;
}
