// The Windows clock, files, programs and single instance, run under Wine.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "win32_support.h"
// Last: its macros would rename the platform's members.
#include <windows.h>
#undef CreateWindow

namespace rw {
namespace {

using test::ScratchDir;

TEST(Win32Clock, TicksAdvanceAndTheTimeIsTheSystemsOwn) {
  win32::SystemClock clock;
  const std::uint32_t t0 = clock.TickMs();
  Sleep(50);
  const std::uint32_t passed = clock.TickMs() - t0;
  EXPECT_GE(passed, 40u);
  EXPECT_LT(passed, 10000u);

  const std::int64_t unix_now = static_cast<std::int64_t>(std::time(nullptr));
  EXPECT_LE(std::abs(clock.UnixSeconds() - unix_now), 2);

  SYSTEMTIME st{};
  GetLocalTime(&st);
  const platform::LocalTime t = clock.Now();
  EXPECT_EQ(t.year, st.wYear);
  EXPECT_EQ(t.month, st.wMonth);
  EXPECT_EQ(t.day, st.wDay);
  EXPECT_EQ(t.hour, st.wHour);
  EXPECT_GE(t.minute, 0);
  EXPECT_LE(t.minute, 59);
  EXPECT_LE(t.second, 59);

  EXPECT_NE(clock.SeedSpread(), clock.SeedSpread());
}

// The current directory comes back in UTF-8, without a trailing separator
// except at a drive's root.
TEST(Win32Files, TheCurrentDirectoryComesBackInUtf8) {
  ScratchDir dir("rw-files");
  wchar_t before[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, before);
  win32::WindowsFiles files("");
  for (const std::string name : {"水槽 テスト", "plain", "ｶﾅ"}) {
    const std::string folder = dir.File(name);
    ASSERT_TRUE(test::MakeFolder(folder)) << folder;
    ASSERT_TRUE(SetCurrentDirectoryW(win32::Widen(folder + "\\").c_str()));
    EXPECT_EQ(files.CurrentDirectory(), folder);
  }
  ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
  EXPECT_EQ(files.CurrentDirectory(), "C:\\");
  SetCurrentDirectoryW(before);
}

TEST(Win32Files, TheTankFolderIsFoundBesideTheProgram) {
  ScratchDir dir("rw-tanks");
  const std::string root = dir.str();
  struct Case {
    const char* what;
    std::vector<std::string> folders;  // made below the scratch folder, in order
    std::string exe;                   // the program, relative
    std::string expected;              // relative; "" = none found
  };
  const std::vector<Case> cases = {
      {"the unpacked archive", {"a", "a\\tanks"}, "a\\reefwick.scr", "a\\tanks"},
      {"an installed tree", {"b", "b\\bin", "b\\share", "b\\share\\reefwick", "b\\share\\reefwick\\tanks"},
       "b\\bin\\reefwick.scr", "b\\share\\reefwick\\tanks"},
      {"a build tree's nested test",
       {"c", "c\\share", "c\\share\\reefwick", "c\\share\\reefwick\\tanks", "c\\tests", "c\\tests\\win32"},
       "c\\tests\\win32\\t.exe", "c\\share\\reefwick\\tanks"},
      {"a Japanese folder", {"水槽", "水槽\\tanks"}, "水槽\\reefwick.scr", "水槽\\tanks"},
      {"none", {"d"}, "d\\reefwick.scr", ""},
  };
  for (const Case& c : cases) {
    for (const std::string& f : c.folders) ASSERT_TRUE(test::MakeFolder(root + "\\" + f)) << c.what;
    const std::string expected = c.expected.empty() ? "" : root + "\\" + c.expected;
    EXPECT_EQ(win32::FindTankDirectory("", root + "\\" + c.exe), expected) << c.what;
  }
  // The variable wins, as a full path without a trailing separator.
  EXPECT_EQ(win32::FindTankDirectory(root + "\\d\\", root + "\\a\\reefwick.scr"), root + "\\d");
  EXPECT_EQ(win32::FindTankDirectory("", ""), "");
}

// What the started program's runtime reads back is each argument as given.
TEST(Win32Programs, ArgumentsSurviveTheCommandLineAsGiven) {
  const std::vector<std::string> args = {"plain",   "two words",      "",          "say \"hi\"", "C:\\dir\\",
                                         "C:\\my dir\\", "a\\\\\"b",  "\\\\server\\share", "水槽 ﾃｽﾄ.rwd", "\t"};
  const std::wstring line = L"prog.exe " + win32::JoinArguments(args);
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(line.c_str(), &argc);
  ASSERT_NE(argv, nullptr);
  std::vector<std::string> back;
  for (int i = 1; i < argc; ++i) back.push_back(win32::Narrow(argv[i]));
  LocalFree(argv);
  EXPECT_EQ(back, args);
}

// Waits for the helper's answer file (it appears whole).
std::string AwaitFile(const std::string& path) {
  std::string text;
  for (int i = 0; i < 400 && !test::ReadFileBytes(path, text); ++i) Sleep(50);
  return text;
}

TEST(Win32Programs, StartAndOpenRunTheProgramWithItsArguments) {
  ScratchDir dir("rw-programs");
  const std::string helper = test::HelperProgram();
  const std::vector<std::string> given = {"C:\\水槽\\my tank.rwd", "a \"quoted\" word", "C:\\trailing\\"};
  std::string expected;
  for (const std::string& a : given) expected += a + "\n";

  win32::WindowsPrograms programs;
  std::vector<std::string> args{dir.File("start.txt")};
  args.insert(args.end(), given.begin(), given.end());
  ASSERT_TRUE(programs.Start(helper, [&] {
    std::vector<std::string> a{"args"};
    a.insert(a.end(), args.begin(), args.end());
    return a;
  }()));
  EXPECT_EQ(AwaitFile(dir.File("start.txt")), expected);

  // A bare name is looked for as programs are, in any letter case: the
  // program's own folder comes first.
  std::vector<std::string> open_args{"args", dir.File("open.txt")};
  open_args.insert(open_args.end(), given.begin(), given.end());
  EXPECT_EQ(programs.Open("WIN32_TEST_HELPER.EXE", open_args), platform::OpenResult::Started);
  EXPECT_EQ(AwaitFile(dir.File("open.txt")), expected);
}

TEST(Win32Programs, WhatIsNoProgramIsRefused) {
  ScratchDir dir("rw-programs");
  const std::string text = dir.Write("notes.txt", "not a program");
  const std::string folder = dir.MakeDir("YMRWTANK.EXE");
  win32::WindowsPrograms programs;
  struct Case {
    std::string program;
    platform::OpenResult open;
  };
  const std::vector<Case> cases = {
      {"no-such-program-here.exe", platform::OpenResult::NotFound},
      {dir.File("missing\\YMRWTANK.EXE"), platform::OpenResult::NotFound},
      {folder, platform::OpenResult::NotFound},
      {"", platform::OpenResult::NotFound},
      {text, platform::OpenResult::Failed},  // a document would open in another program
      {std::string("cmd.exe\0/c", 10), platform::OpenResult::Failed},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(programs.Open(c.program, {"x"}), c.open) << c.program;
    EXPECT_FALSE(programs.Start(c.program, {"x"})) << c.program;
  }
  EXPECT_FALSE(programs.Start(test::HelperProgram(), {std::string("args\0x", 6)}));
}

TEST(Win32SingleInstance, ASecondClaimIsRefusedAndASignalReachesTheHolder) {
  const std::string name = "saver-test-" + std::to_string(GetCurrentProcessId());
  win32::WindowsSingleInstance first;
  win32::WindowsSingleInstance second;
  int signals = 0;
  EXPECT_FALSE(second.Signal(name));
  ASSERT_TRUE(first.Claim(name, [&] { ++signals; }));
  EXPECT_TRUE(first.Claim(name, [&] { signals += 10; }));  // the holder may claim again: new callback
  EXPECT_FALSE(second.Claim(name, [] {}));
  EXPECT_TRUE(second.Signal(name));
  test::PumpMessages(100);
  EXPECT_EQ(signals, 10);

  // Another process: refused while held, and its signal arrives here.
  EXPECT_EQ(test::RunHelper({"claim", name}), 1);
  EXPECT_EQ(test::RunHelper({"signal", name}), 0);
  EXPECT_TRUE(test::PumpUntil([&] { return signals == 20; }, 5000));
  EXPECT_EQ(signals, 20);

  first.Release(name);
  EXPECT_FALSE(second.Signal(name));
  EXPECT_EQ(test::RunHelper({"claim", name}), 0);  // it holds the name until it ends
  EXPECT_TRUE(second.Claim(name, [] {}));
}

TEST(Win32SingleInstance, NamesStayApart) {
  const std::string pid = std::to_string(GetCurrentProcessId());
  win32::WindowsSingleInstance a;
  win32::WindowsSingleInstance scoped("other-desk");
  // A display-qualified name and one with a backslash are names like any.
  for (const std::string& name : {"settings@:0." + pid, "odd\\name " + pid}) {
    ASSERT_TRUE(a.Claim(name, [] {})) << name;
    EXPECT_TRUE(scoped.Claim(name, [] {})) << name;
  }
  EXPECT_TRUE(a.Claim("saver-" + pid, [] {}));
}

}  // namespace
}  // namespace rw
