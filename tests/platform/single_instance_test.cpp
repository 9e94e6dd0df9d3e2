// The per-user rendezvous through unix sockets (two objects in one process
// stand for two processes).
#include <gtest/gtest.h>

#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "platform/posix/posix.h"

namespace rw {
namespace {

namespace fs = std::filesystem;
using posix::PosixSingleInstance;

// Checks named claims and signals between objects that share nothing but a socket address, either
// a file in a temporary folder or an abstract name. One object claims a name with a callback,
// another signals it, and the callback runs only when the holder calls Poll. Readable waits up to
// two seconds for the signal to show on the holder's descriptor, so a lost signal fails the test
// instead of hanging it.
bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 2000) == 1 && (p.revents & POLLIN) != 0;
}

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name into this buffer, so it must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/rw-instance-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string dir;
};

TEST_F(SingleInstanceTest, TheFirstClaimHoldsAndASignalReachesItThroughPoll) {
  PosixSingleInstance first(dir), second(dir);
  int signals = 0;
  ASSERT_TRUE(first.Claim("saver", [&] { ++signals; }));
  EXPECT_TRUE(fs::exists(first.AddressFor("saver")));
  EXPECT_FALSE(second.Claim("saver", [] {}));
  EXPECT_FALSE(second.Signal("settings"));  // nobody holds it

  ASSERT_TRUE(second.Signal("saver"));
  // Two signals before any Poll must both be kept: the single Poll below takes them together and
  // runs the callback twice.
  ASSERT_TRUE(second.Signal("saver"));
  EXPECT_EQ(signals, 0);  // only Poll runs callbacks
  ASSERT_GE(first.fd(), 0);
  ASSERT_TRUE(Readable(first.fd()));
  first.Poll();
  EXPECT_EQ(signals, 2);
  first.Poll();  // nothing left
  EXPECT_EQ(signals, 2);

  first.Release("saver");
  EXPECT_FALSE(fs::exists(first.AddressFor("saver")));
  EXPECT_FALSE(second.Signal("saver"));
  EXPECT_TRUE(second.Claim("saver", [] {}));
}

TEST_F(SingleInstanceTest, ScopesKeepOneUsersDisplaysApart) {
  // A saver on one display must not stop a saver on another.
  PosixSingleInstance on0(dir, ":0"), on1(dir, ":1"), again0(dir, ":0");
  ASSERT_TRUE(on0.Claim("saver", [] {}));
  EXPECT_TRUE(on1.Claim("saver", [] {}));
  EXPECT_FALSE(again0.Claim("saver", [] {}));
  // The signal reaches on0, the holder in the same scope, although again0 could not claim the name
  // itself.
  EXPECT_TRUE(again0.Signal("saver"));
  EXPECT_NE(on0.AddressFor("saver"), on1.AddressFor("saver"));
}

TEST_F(SingleInstanceTest, ASocketLeftByADeadHolderIsReplaced) {
  PosixSingleInstance inst(dir);
  const std::string path = inst.AddressFor("saver");
  // What a crashed holder leaves: a bound socket file nobody listens on.
  const int s = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un sun{};
  sun.sun_family = AF_UNIX;
  // Copies at most one byte less than the array holds; the zeroed struct then supplies the
  // terminator.
  std::strncpy(sun.sun_path, path.c_str(), sizeof sun.sun_path - 1);
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&sun), sizeof sun), 0);
  // Closing the descriptor does not remove the file that bind created, so the path stays behind.
  close(s);
  ASSERT_TRUE(fs::exists(path));

  // The file exists but nobody answers, so Signal reports no holder, and Claim must not take the
  // file alone as proof of one.
  EXPECT_FALSE(inst.Signal("saver"));
  int signals = 0;
  ASSERT_TRUE(inst.Claim("saver", [&] { ++signals; }));
  PosixSingleInstance other(dir);
  ASSERT_TRUE(other.Signal("saver"));
  ASSERT_TRUE(Readable(inst.fd()));
  inst.Poll();
  EXPECT_EQ(signals, 1);
}

TEST_F(SingleInstanceTest, NamesStayInsideTheFolderAndCarryTheUser) {
  PosixSingleInstance inst(dir);
  const std::string path = inst.AddressFor("../../etc/x y");
  // The slashes and dots in the name must not lead to another folder: the address still sits
  // directly in dir.
  EXPECT_EQ(fs::path(path).parent_path(), fs::path(dir));
  EXPECT_NE(path.find("reefwick-" + std::to_string(geteuid()) + "-"), std::string::npos);
  ASSERT_TRUE(inst.Claim("../../etc/x y", [] {}));
  EXPECT_TRUE(fs::exists(path));
}

TEST_F(SingleInstanceTest, WithoutARuntimeFolderTheAbstractNamespaceServes) {
  const char* old = getenv("XDG_RUNTIME_DIR");
  // Copied before unsetenv, because the pointer from getenv may not stay valid once the
  // environment changes.
  const std::string saved = old ? old : "";
  unsetenv("XDG_RUNTIME_DIR");
  {
    PosixSingleInstance first, second;
    // Abstract names are not kept apart by the temporary folder, so the process id prevents a
    // clash with another test run.
    const std::string name = "test-" + std::to_string(getpid());
    EXPECT_EQ(first.AddressFor(name).front(), '@');
    int signals = 0;
    ASSERT_TRUE(first.Claim(name, [&] { ++signals; }));
    EXPECT_FALSE(second.Claim(name, [] {}));
    ASSERT_TRUE(second.Signal(name));
    ASSERT_TRUE(Readable(first.fd()));
    first.Poll();
    EXPECT_EQ(signals, 1);
  }
  if (old) setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

TEST_F(SingleInstanceTest, ACallbackMayReleaseItsOwnName) {
  PosixSingleInstance first(dir), second(dir);
  // The callback changes the set of claims while Poll is still working through the waiting
  // signals, so Poll must cope with the name vanishing under it.
  ASSERT_TRUE(first.Claim("saver", [&] { first.Release("saver"); }));
  ASSERT_TRUE(second.Signal("saver"));
  ASSERT_TRUE(second.Signal("saver"));
  ASSERT_TRUE(Readable(first.fd()));
  first.Poll();  // the second signal finds the name gone
  EXPECT_TRUE(second.Claim("saver", [] {}));
}

}  // namespace
}  // namespace rw
