// The oldest kernel the program runs on is the oldest its C library supports: Linux 3.2 on
// x86_64, 3.7 on arm64 (the portable programs' README.txt promises it). A chroot or container
// shares the host's kernel, so an older one is played by strace: every system call that Linux
// added after 3.2 answers ENOSYS, as a kernel without it does. The C library's calls of them
// (rseq and getrandom at start) and the program's own must fall back, and the run print and write
// what it does on this kernel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "left_out.h"
#include "tarnwick_runner.h"

namespace tarnwick::e2e {
namespace {

// The system calls of x86_64 and arm64 that Linux added after 3.2, in the order they came (kcmp
// in 3.5 to set_mempolicy_home_node in 5.17), as a set for strace: each name after a '?', so that
// an older strace (Debian 11's) leaves out those it does not know instead of refusing to run.
const char kNewerCalls[] =
    "?kcmp,?finit_module,?sched_setattr,?sched_getattr,?renameat2,?seccomp,?getrandom,"
    "?memfd_create,?kexec_file_load,?bpf,?execveat,?userfaultfd,?membarrier,?mlock2,"
    "?copy_file_range,?preadv2,?pwritev2,?pkey_mprotect,?pkey_alloc,?pkey_free,?statx,"
    "?io_pgetevents,?rseq,?pidfd_send_signal,?io_uring_setup,?io_uring_enter,?io_uring_register,"
    "?open_tree,?move_mount,?fsopen,?fsconfig,?fsmount,?fspick,?pidfd_open,?clone3,?close_range,"
    "?openat2,?pidfd_getfd,?faccessat2,?process_madvise,?epoll_pwait2,?mount_setattr,"
    "?quotactl_fd,?landlock_create_ruleset,?landlock_add_rule,?landlock_restrict_self,"
    "?memfd_secret,?process_mrelease,?futex_waitv,?set_mempolicy_home_node";

TEST(OlderKernelTest, CallsNewerThanTheOldestKernelAnsweringEnosysChangeNothing) {
  TARNWICK_LEFT_OUT_WHEN_EMULATED("strace would see qemu's system calls, not the program's");
  const std::string fixtures = TARNWICK_FIXTURES;
  const std::vector<std::string> args = {
      "--hbn",  "label",
      "--hfn",  fixtures + "/FW_A01.hex",
      "--hpn",  fixtures + "/FW_A01.hex",
      "--swnr", fixtures + "/FW_A01_cfg.h",
      "--csd",  "crc32 at 0x00003214 value 0x12345678 endian LITTLE resolved YES"};
  // A new report file, and one that replaces a longer one.
  for (const std::string& previous : {std::string("<missing>"), std::string(4096, 'x')}) {
    const TempDir dir;
    std::vector<std::string> withOut = args;
    withOut.insert(withOut.end(), {"--out", dir / "report.html"});
    if (previous != "<missing>") dir.Write("report.html", previous);
    const RunResult today = RunTarnwick(withOut);
    const std::string todaysReport = ReadFile(dir / "report.html");

    if (previous != "<missing>") dir.Write("report.html", previous);
    // The sanitizers' leak checker cannot work under a tracer.
    std::vector<std::string> words = {"-qq",
                                      "-o",
                                      "/dev/null",
                                      "-E",
                                      "ASAN_OPTIONS=detect_leaks=0",
                                      "-e",
                                      std::string("trace=") + kNewerCalls,
                                      "-e",
                                      std::string("inject=") + kNewerCalls + ":error=ENOSYS",
                                      TarnwickExecutable()};
    words.insert(words.end(), withOut.begin(), withOut.end());
    RunOptions underStrace;
    underStrace.executable = "/usr/bin/strace";
    const RunResult older = RunTarnwick(words, underStrace);

    EXPECT_EQ(today.exitStatus, 0) << today.out << today.err;
    EXPECT_EQ(older.out, today.out);
    EXPECT_EQ(older.err, today.err);
    EXPECT_EQ(older.exitStatus, today.exitStatus);
    EXPECT_EQ(ReadFile(dir / "report.html"), todaysReport);
  }
}

}  // namespace
}  // namespace tarnwick::e2e
