// The tank folder search, the current directory, starting programs and the
// system clock.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "platform/posix/posix.h"

namespace rw {
namespace {

namespace fs = std::filesystem;

class PosixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, not a pointer to a literal, because mkdtemp puts the real name in place of
    // the X's.
    char tmpl[] = "/tmp/rw-posix-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    // Resolved, so that it compares equal to paths the system reports even where /tmp is a
    // symbolic link.
    root = fs::canonical(tmpl);
  }
  void TearDown() override { fs::remove_all(root); }
  // Creates the folder with its parents under root and returns the full path.
  fs::path Dir(const fs::path& rel) {
    fs::create_directories(root / rel);
    return root / rel;
  }
  fs::path root;
};

TEST_F(PosixTest, TheTankFolderIsFoundBesideTheExecutable) {
  struct Case {
    const char* tanks;  // created under root
    const char* exe;
  };
  const std::vector<Case> cases = {
      {"inst/share/reefwick/tanks", "inst/bin/reefwick"},           // installed: <exe>/../share
      {"app/share/reefwick/tanks", "app/reefwick"},                 // beside the executable
      {"build/share/reefwick/tanks", "build/src/app/reefwick"},     // build tree
      {"b2/share/reefwick/tanks", "b2/tools/tank/sub/reefwick-tank"},
  };
  // The executables are never created: the search works from the path text alone. Each case has
  // its own top folder, so a folder made for an earlier case cannot answer for a later one.
  for (const Case& c : cases) {
    const fs::path tanks = Dir(c.tanks);
    EXPECT_EQ(posix::FindTankDirectory("", (root / c.exe).string()), tanks.string()) << c.exe;
  }
  EXPECT_EQ(posix::FindTankDirectory("", (root / "nowhere/bin/x").string()), "");
  EXPECT_EQ(posix::FindTankDirectory("", ""), "");
}

TEST_F(PosixTest, TheEnvironmentWinsOverTheExecutablesPlace) {
  Dir("inst/share/reefwick/tanks");
  const fs::path mine = Dir("mine");
  // The folder from the environment wins over the installed one, and comes back without its
  // trailing slash.
  EXPECT_EQ(posix::FindTankDirectory(mine.string() + "/", (root / "inst/bin/x").string()), mine.string());
}

TEST_F(PosixTest, CurrentDirectoryIsReadAtEveryCall) {
  posix::PosixFiles files("/t");
  const fs::path old = fs::current_path();
  fs::current_path(root);
  EXPECT_EQ(files.CurrentDirectory(), root.string());
  // The current directory belongs to the whole process. It is put back before TearDown removes
  // root, and the checks here are EXPECT so that a failure cannot skip this step.
  fs::current_path(old);
  EXPECT_EQ(files.CurrentDirectory(), old.string());
  EXPECT_EQ(files.TankDirectory(), "/t");
}

TEST_F(PosixTest, ProgramsStartWithTheirArgumentsAsGivenAndNoShell) {
  posix::PosixPrograms programs;
  const fs::path out = root / "args";
  // The shell here is only the program under test; the arguments reach it untouched.
  ASSERT_TRUE(programs.Start("sh", {"-c", "printf '%s|' \"$@\" > \"$0\"", out.string(), "a b", "c;d", "$HOME"}));
  // Start does not wait for the program, so the file is polled for up to 500 x 10 ms, 5 seconds.
  for (int i = 0; i < 500 && !(fs::exists(out) && fs::file_size(out) > 0); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::ifstream in(out);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The shell takes the output path as $0 and the rest as "$@"; printf repeats its format for
  // each. "$HOME" arrives unexpanded and "a b" stays one argument.
  EXPECT_EQ(text, "a b|c;d|$HOME|");

  EXPECT_FALSE(programs.Start("/nonexistent/program", {}));
  EXPECT_FALSE(programs.Start("", {}));
  // A C argument string ends at its first NUL, so this one could not be passed whole; Start must
  // refuse it.
  EXPECT_FALSE(programs.Start("true", {std::string("a\0b", 3)}));
}

// A restored environment variable for the length of a test.
class ScopedEnv {
 public:
  // Copies the old value before setenv, which may invalidate the pointer from getenv. The name is
  // kept as a bare pointer and must outlive the object, as a literal does.
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  // Empty when the variable was not set at all, which the destructor must tell from one set to an
  // empty string.
  std::optional<std::string> old_;
};

void WriteScript(const fs::path& path, const std::string& body) {
  // The stream is a temporary, closed at the end of this statement, so the script is complete
  // before it is made executable.
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  fs::permissions(path, fs::perms::owner_all);
}

// Waits up to 5 seconds for a first byte. On a timeout it returns an empty string, and the
// caller's comparison fails.
std::string WaitForText(const fs::path& path) {
  for (int i = 0; i < 500 && !(fs::exists(path) && fs::file_size(path) > 0); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(PosixTest, OpeningFindsProgramsInAnyCaseAndRunsWindowsOnesThroughWine) {
  const fs::path bin = Dir("bin"), tools = Dir("tools"), out = root / "wine-args";
  std::ofstream(tools / "YmRwTank.exe") << "MZ";  // no execute bit: wine runs it
  std::ofstream(bin / "notes.txt") << "not a program";
  // Stands in for wine: it writes the arguments it was given to a file, separated by bars.
  WriteScript(bin / "wine", "printf '%s|' \"$@\" > '" + out.string() + "'");
  const std::string search = bin.string() + ":" + tools.string();

  EXPECT_EQ(posix::PosixPrograms::Locate("YMRWTANK.EXE", search), (tools / "YmRwTank.exe").string());
  EXPECT_EQ(posix::PosixPrograms::Locate("WINE", search), (bin / "wine").string());
  EXPECT_EQ(posix::PosixPrograms::Locate("notes.txt", search), "");  // not runnable
  EXPECT_EQ(posix::PosixPrograms::Locate("missing", search), "");
  // A name with a folder in it is taken as a path, so the empty search list does not matter; in
  // the next check a missing file is not looked up by its bare name.
  EXPECT_EQ(posix::PosixPrograms::Locate((tools / "YmRwTank.exe").string(), ""), (tools / "YmRwTank.exe").string());
  EXPECT_EQ(posix::PosixPrograms::Locate((tools / "gone.exe").string(), search), "");

  posix::PosixPrograms programs;
  {
    // Replaces PATH for this block alone. The script still runs, as its first line names /bin/sh
    // in full.
    ScopedEnv path("PATH", search);
    EXPECT_EQ(programs.Open("YMRWTANK.EXE", {"/data/my tank.rwd"}), platform::OpenResult::Started);
    // Wine gets the full path with the spelling on disk, then the argument with its blank intact.
    EXPECT_EQ(WaitForText(out), (tools / "YmRwTank.exe").string() + "|/data/my tank.rwd|");
    EXPECT_EQ(programs.Open("nothing-here", {}), platform::OpenResult::NotFound);
  }
  {
    // A Windows program with no wine to run it counts as not found.
    ScopedEnv path("PATH", tools.string());
    EXPECT_EQ(programs.Open("ymrwtank.exe", {"x.rwd"}), platform::OpenResult::NotFound);
  }
}

TEST(SystemClock, TicksGoForwardAndLocalTimeIsNow) {
  posix::SystemClock clock;
  const std::uint32_t t0 = clock.TickMs();
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Subtracting in 32 bits gives the right distance even if the tick count wraps between the two
  // readings.
  EXPECT_GE(static_cast<std::uint32_t>(clock.TickMs() - t0), 5u);
  const platform::LocalTime now = clock.Now();
  EXPECT_GE(now.year, 2024);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
  EXPECT_GT(clock.UnixSeconds(), 1700000000);
}

TEST(SystemClock, TanksSeededInOneSecondGetDifferentSeeds) {
  // One saver window per monitor, all made in the same second.
  posix::SystemClock clock;
  // Two calls in a row must differ, since the time in seconds is the same for both.
  EXPECT_NE(clock.SeedSpread(), clock.SeedSpread());
}

}  // namespace
}  // namespace rw
