// The inputs (--hpn, --swnr) as other programs see them while a run reads them, and a run that
// cannot open them for want of descriptors.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>

#include "system/file_descriptor.h"
#include "tarnwick_runner.h"

namespace tarnwick::e2e {
namespace {

// A write lease the test holds on `path`, as Samba or an NFS server holds one for a client that
// caches the file. Another program's open for reading starts breaking it: the holder is told
// (SIGIO, caught here so that it does not end the test) and the lease then reads as F_RDLCK.
class HeldLease {
 public:
  explicit HeldLease(const std::string& path) : file(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    struct sigaction ignore = {};
    ignore.sa_handler = [](int) {};
    ::sigaction(SIGIO, &ignore, &previous);
    EXPECT_EQ(::fcntl(file.Get(), F_SETLEASE, F_WRLCK), 0) << "a write lease on " << path;
  }
  ~HeldLease() {
    EXPECT_TRUE(file.Close());
    ::sigaction(SIGIO, &previous, nullptr);
  }
  HeldLease(const HeldLease&) = delete;
  HeldLease& operator=(const HeldLease&) = delete;

  bool Unbroken() const { return ::fcntl(file.Get(), F_GETLEASE) == F_WRLCK; }
  // Waits (20 seconds at most) until another program's open starts breaking the lease.
  bool WaitForBreak() const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Unbroken()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  void GiveUp() { EXPECT_EQ(::fcntl(file.Get(), F_SETLEASE, F_UNLCK), 0); }

 private:
  system::FileDescriptor file;
  struct sigaction previous = {};
};

// What a run prints for a HEX file of 5 bytes: the size lines, and the report's size section.
std::string SizeLines(const std::string& path, int size) {
  return "Tarnwick: hexfile_in_length\n  " + path + ": " + std::to_string(size) + " byte\n";
}
const std::string kSizeSection =
    "\nSize of File on Disk&nbsp;&nbsp;&nbsp;&nbsp;<b>5 Bytes</b><br /><br />\n";

// The HEX file is only looked at, never opened: a lease on it stays unbroken, and the size is
// reported all the same.
TEST(InputsTest, LeaseOnTheHexFileIsNeverBroken) {
  const TempDir dir;
  const std::string hexFile = dir.Write("app.hex", "12345");
  HeldLease lease(hexFile);
  const RunResult run = RunTarnwick({"--hpn", hexFile});
  EXPECT_TRUE(lease.Unbroken());
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.out, Banner() + SizeLines(hexFile, 5) + kEmptyReport + kSizeSection);
}

// The header is opened as any reader opens it: the run waits while the lease holder writes back
// what it holds, and reads the header once the lease is given up; it is never taken as missing.
TEST(InputsTest, LeaseOnTheHeaderIsWaitedFor) {
  const TempDir dir;
  const std::string header = dir.Write("cfg.h", "#define _CFGID_TTNR 4711\n");
  HeldLease lease(header);
  RunOptions options;
  options.whileRunning = [&lease](pid_t pid) {
    ASSERT_TRUE(lease.WaitForBreak());
    siginfo_t ended = {};
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT), 0);
    EXPECT_EQ(ended.si_pid, 0) << "the run ended while the lease was held";
    lease.GiveUp();
  };
  const RunResult run = RunTarnwick({"--swnr", header}, options);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_NE(run.out.find("<b>4711</b>"), std::string::npos) << run.out;
}

// With no descriptor left for an input, the run cannot tell whether the file is there: it ends
// with a message and status 1, before the report file is touched, instead of leaving the
// section out as for a missing file. Under `ulimit -n 4` the header's look takes the last
// descriptor and its open fails; the HEX file, only looked at, is measured all the same. (With
// fewer, the dynamic loader cannot start the program at all.)
TEST(InputsTest, NoDescriptorLeftForAnInputEndsTheRun) {
  const TempDir dir;
  const std::string header = dir.Write("cfg.h", "#define _CFGID_TTNR 4711\n");
  const std::string hexFile = dir.Write("app.hex", "12345");
  const std::string report = dir.Write("report.html", "old report\n");
  RunOptions options;
  options.limits = {{RLIMIT_NOFILE, 4}};
  const RunResult run = RunTarnwick({"--swnr", header, "--hpn", hexFile, "--out", report}, options);
  EXPECT_EQ(run.out, Banner() + "Could not open input file!\n");
  EXPECT_EQ(run.exitStatus, 1) << run.err;
  EXPECT_EQ(ReadFile(report), "old report\n");

  const RunResult measured = RunTarnwick({"--hpn", hexFile}, options);
  EXPECT_EQ(measured.out, Banner() + SizeLines(hexFile, 5) + kEmptyReport + kSizeSection);
  EXPECT_EQ(measured.exitStatus, 0);
}

}  // namespace
}  // namespace tarnwick::e2e
