// The settings file on Linux: its text form, and the store that reads it at
// every access and replaces it atomically (what it shares with the memory
// store is in tests/contract).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "fake_store.h"
#include "platform/posix/settings_file.h"
#include "settings/settings.h"

namespace rw {
namespace {

namespace fs = std::filesystem;
using posix::FileSettingsStore;
using posix::ParseSettingsText;
using posix::SettingsText;

// Tests the settings file at two levels. SettingsText turns text into lines, answers Find and
// Values from them, changes them through Set and gives the text back through Serialise.
// FileSettingsStore puts that on disk: a key opened for writing queues its Set calls, and a commit
// or the closing of the key merges them into the file as it is at that moment and replaces it. The
// fixture's Query and Put each use a store of their own, so what passes between them goes through
// the file.
constexpr std::string_view kApp = kSettingsKeyPath;

// ---- the text ------------------------------------------------------------------
TEST(SettingsText, ReadsSectionsValuesAndKeepsEverythingElse) {
  // The text begins with a UTF-8 byte order mark, which must not spoil the first line and is left
  // out when the text is written back.
  const std::string text =
      "\xEF\xBB\xBF; my settings\r\n"
      "stray line without equals\n"
      "Orphan=1\n"
      "[Software\\YM Soft\\Reefwick]\r\n"
      "  FishNo = 12  \n"
      "DataFile=C:\\fish\\a.rwd\n"
      "# a comment\n"
      "fishno=13\n"  // names match without regard to case; the last one counts
      "[Control Panel\\desktop]\n"
      "ScreenSaveUsePassword=1\n"
      "[unclosed\n"
      "Stolen=1\n";  // belongs to the unreadable header, not to the key above
  const SettingsText doc = ParseSettingsText(text);
  ASSERT_FALSE(doc.damaged);
  EXPECT_EQ(doc.Find("software\\ym soft\\reefwick", "FISHNO"), "13");
  EXPECT_EQ(doc.Find(kApp, "DataFile"), "C:\\fish\\a.rwd");
  EXPECT_EQ(doc.Find(kDesktopKeyPath, "ScreenSaveUsePassword"), "1");
  EXPECT_FALSE(doc.Find(kDesktopKeyPath, "Stolen"));
  EXPECT_FALSE(doc.Find(kApp, "Orphan"));
  // Two lines that differ only in case give one entry: the name is spelled as on the first line,
  // the value comes from the last.
  EXPECT_EQ(doc.Values(kApp), (std::map<std::string, std::string>{{"DataFile", "C:\\fish\\a.rwd"}, {"FishNo", "13"}}));
  // Unchanged lines are written back as they were (line ends become "\n").
  EXPECT_EQ(doc.Serialise(),
            "; my settings\nstray line without equals\nOrphan=1\n[Software\\YM Soft\\Reefwick]\n  FishNo = 12  \n"
            "DataFile=C:\\fish\\a.rwd\n# a comment\nfishno=13\n[Control Panel\\desktop]\nScreenSaveUsePassword=1\n"
            "[unclosed\nStolen=1\n");
}

TEST(SettingsText, DamagedTextsHoldNoValues) {
  // The length is given because the text holds a NUL, where a plain C string would end: 8 bytes of
  // readable lines, the NUL and "junk" make 13. One NUL damages the whole text, so X is lost too.
  EXPECT_TRUE(ParseSettingsText(std::string("[a]\nX=1\n\0junk", 13)).damaged);
  EXPECT_TRUE(ParseSettingsText(std::string(posix::kMaxSettingsFileBytes + 1, 'a')).damaged);
  EXPECT_TRUE(ParseSettingsText(std::string("[a]\nX=1\n\0", 9)).lines.empty());
  EXPECT_FALSE(ParseSettingsText("").damaged);
}

// Bad UTF-8, an open quote or an unknown escape costs just that one value, and a bad header costs
// its own section; the text as a whole still counts as readable.
TEST(SettingsText, UnreadableValuesAreMissingAndOthersStay) {
  const SettingsText doc = ParseSettingsText(
      "[k]\nBad=\xff\xfe\nBadQuote=\"unterminated\nBadEscape=\"\\q\"\nGood=1\n[\xff]\nHidden=1\n");
  EXPECT_FALSE(doc.damaged);
  EXPECT_FALSE(doc.Find("k", "Bad"));
  EXPECT_FALSE(doc.Find("k", "BadQuote"));
  EXPECT_FALSE(doc.Find("k", "BadEscape"));
  EXPECT_EQ(doc.Find("k", "Good"), "1");
  EXPECT_FALSE(doc.Find("\xff", "Hidden"));
}

// Raw bytes that are not UTF-8 would read back as missing, and a line end would split the value,
// so Set has to write such values in an escaped form.
TEST(SettingsText, AnyValueRoundTrips) {
  const std::string values[] = {
      "",
      "plain",
      "a=b=c",
      "  leading and trailing  ",
      "\ttab",
      "two\nlines\r\n",
      "\"quoted\"",
      "back\\slash \\n not an escape",
      "熱帯魚の水槽 ﾃﾞｰﾀﾌｧｲﾙ",
      std::string("nul\0inside", 10),
      "\x01\x7f control",
      "\xff\xfe not UTF-8 \xe3\x81",
      "; looks like a comment",
      "[looks like a section]",
  };
  // Names follow the array positions from 0, which is how V1, V2, V7 and V8 below pick out their
  // values.
  SettingsText doc;
  int n = 0;
  for (const std::string& v : values) ASSERT_TRUE(doc.Set("k", "V" + std::to_string(n++), v));
  const SettingsText back = ParseSettingsText(doc.Serialise());
  n = 0;
  for (const std::string& v : values) EXPECT_EQ(back.Find("k", "V" + std::to_string(n++)), v) << v;
  // Paths and plain Japanese stay readable in the file.
  EXPECT_NE(doc.Serialise().find("V1=plain\nV2=a=b=c\n"), std::string::npos);
  EXPECT_NE(doc.Serialise().find("V8=熱帯魚の水槽 ﾃﾞｰﾀﾌｧｲﾙ\n"), std::string::npos);
  // A backslash starts an escape only inside quotes, so a path can stand in the file unquoted and
  // undoubled.
  EXPECT_NE(doc.Serialise().find("V7=back\\slash \\n not an escape\n"), std::string::npos);
}

TEST(SettingsText, SetReplacesInPlaceOrAddsWhereItBelongs) {
  SettingsText doc = ParseSettingsText("[a]\nX=1\n; about b\n[b]\nY=2\n\n; tail\n");
  ASSERT_TRUE(doc.Set("A", "x", "10"));  // replaces, keeping the file's spelling
  // The new line goes after X and before "; about b", so that comment stays with the section it
  // stands above.
  ASSERT_TRUE(doc.Set("a", "Z", "3"));   // after a's last value
  ASSERT_TRUE(doc.Set("b", "W", "4"));
  ASSERT_TRUE(doc.Set("c", "V", "5"));   // a new section at the end
  EXPECT_EQ(doc.Serialise(), "[a]\nX=10\nZ=3\n; about b\n[b]\nY=2\nW=4\n\n; tail\n\n[c]\nV=5\n");
  EXPECT_EQ(ParseSettingsText(doc.Serialise()).Find("b", "Y"), "2");

  // These names could not be read back as given: "x=y" would split at the first equals sign, "[x"
  // would look like a header, and padding would be trimmed off.
  EXPECT_FALSE(doc.Set("a", "x=y", "1"));
  EXPECT_FALSE(doc.Set("a", "", "1"));
  EXPECT_FALSE(doc.Set("a", " padded", "1"));
  EXPECT_FALSE(doc.Set("a", "[x", "1"));
  EXPECT_FALSE(doc.Set("a", "two\nlines", "1"));
  EXPECT_FALSE(doc.Set("", "x", "1"));
}

// ---- the store -----------------------------------------------------------------
class SettingsFile : public ::testing::Test {
 protected:
  std::string FileText() const {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Writes past the store, as an outside editor would. The temporary stream closes at the end of
  // its statement, so the text is in the file on return.
  void WriteFile(const std::string& text) const {
    fs::create_directories(fs::path(path_).parent_path());
    std::ofstream(path_, std::ios::binary) << text;
  }
  std::vector<std::string> FolderNames() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(fs::path(path_).parent_path())) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }
  // Gives nullopt both when the key cannot be opened and when the value is missing.
  std::optional<std::string> Query(std::string_view name, std::string_view path = kApp) {
    FileSettingsStore store(path_);
    auto key = store.Open(path, platform::KeyAccess::Read);
    return key ? key->Query(name) : std::nullopt;
  }
  // Set only queues the value; the write happens when the key is destroyed on return. A failed
  // write therefore goes unnoticed here, and a test has to look at the file afterwards.
  void Put(std::string_view name, std::string_view value, std::string_view path = kApp) {
    FileSettingsStore store(path_);
    auto key = store.Open(path, platform::KeyAccess::Write);
    ASSERT_NE(key, nullptr);
    ASSERT_TRUE(key->Set(name, value));
  }

  // Members are initialised in this order, and dir_ and path_ are built from scratch_, so it has
  // to stay first.
  test::ScratchDir scratch_{"rw_settings"};
  const fs::path& dir_ = scratch_.path();
  std::string path_ = (dir_ / "config" / "reefwick" / "settings.ini").string();
};

TEST_F(SettingsFile, MissingFileHasNoValuesAndReadingCreatesNothing) {
  FileSettingsStore store(path_);
  auto key = store.Open(kApp, platform::KeyAccess::Read);
  ASSERT_NE(key, nullptr);
  EXPECT_FALSE(key->Query("FishNo"));
  EXPECT_FALSE(key->Set("FishNo", "1"));
  EXPECT_FALSE(fs::exists(fs::path(path_).parent_path()));
}

TEST_F(SettingsFile, WritesCreateTheFolderAndAPrivateFile) {
  // Under this mask, ordinary creation would give 0644 and 0755. The 0600 and 0700 below therefore
  // come from the store, not from a strict mask in the test's environment.
  const mode_t old = ::umask(022);
  Put("PassWord", "$record$");
  ::umask(old);
  struct stat st {};
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(fs::path(path_).parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(FileText(), "[Software\\YM Soft\\Reefwick]\nPassWord=$record$\n");
}

// How values come back is in the store contract (tests/contract); on disk
// nothing changes until the key is closed.
TEST_F(SettingsFile, NothingReachesTheDiskUntilTheKeyCloses) {
  {
    FileSettingsStore store(path_);
    auto key = store.Open(kApp, platform::KeyAccess::Write);
    ASSERT_TRUE(key->Set("DataFile", "/home/u/a.rwd"));
    EXPECT_FALSE(fs::exists(path_));
  }
  EXPECT_EQ(Query("DataFile"), "/home/u/a.rwd");
}

TEST_F(SettingsFile, ReplacementIsAtomicAndLeavesNoTemporaryFiles) {
  Put("FishNo", "8");
  // A second name for the file as it was: a reader holding it open sees the
  // old text whole, never a half-written one.
  const fs::path old = dir_ / "old.ini";
  // A rename gives path_ a new file and leaves this link on the old one; writing in place would
  // change the text under both names.
  fs::create_hard_link(path_, old);
  const std::string before = FileText();
  Put("FishNo", "9");
  // The next write has to remove this leftover as well, since the folder must end up holding just
  // settings.ini.
  std::ofstream(fs::path(path_).parent_path() / "settings.ini.tmp-Ab12Cd") << "left by a writer that died";
  Put("BubbleNo", "30");
  std::ifstream in(old, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), before);
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"settings.ini"});
  EXPECT_EQ(FileText(), "[Software\\YM Soft\\Reefwick]\nFishNo=9\nBubbleNo=30\n");
}

TEST_F(SettingsFile, EveryOpenSeesTheFileAsItIsNow) {
  FileSettingsStore store(path_);
  Put("FishNo", "8");
  EXPECT_EQ(store.Open(kApp, platform::KeyAccess::Read)->Query("FishNo"), "8");
  // The same store object is used before and after the edit, so a copy kept from the first open
  // would still answer "8".
  WriteFile("[Software\\YM Soft\\Reefwick]\nFishNo=20\n");  // edited outside
  EXPECT_EQ(store.Open(kApp, platform::KeyAccess::Read)->Query("FishNo"), "20");
}

TEST_F(SettingsFile, WritesMergeWithWhatIsStoredAtClose) {
  WriteFile("# kept\n[Control Panel\\desktop]\nScreenSaveUsePassword=1\n\n[Software\\YM Soft\\Reefwick]\nfishno=3\n");
  FileSettingsStore store(path_);
  auto first = store.Open(kApp, platform::KeyAccess::Write);
  auto second = store.Open(kApp, platform::KeyAccess::Write);
  first->Set("FishNo", "10");
  second->Set("Interval", "40");
  // Both keys are already open with a value queued. If either wrote back the text it saw on
  // opening, Outside would be lost, and closing the second would undo the first one's 10.
  WriteFile(FileText() + "Outside=1\n");  // an edit between open and close
  first.reset();
  second.reset();
  EXPECT_EQ(FileText(),
            "# kept\n[Control Panel\\desktop]\nScreenSaveUsePassword=1\n\n[Software\\YM Soft\\Reefwick]\n"
            "fishno=10\nOutside=1\nInterval=40\n");
}

TEST_F(SettingsFile, DamagedFileReadsAsDefaultsAndIsKeptBeforeTheFirstWrite) {
  const std::string junk = "[Software\\YM Soft\\Reefwick]\nFishNo=30\n" + std::string("\0\x89PNG", 5);
  WriteFile(junk);
  FileSettingsStore store(path_);
  AquaSettings s;
  ReadSettings(s, store, test::FixedFiles("/cur", ""));
  EXPECT_EQ(s.FishNo, 8);  // the default, not the 30 before the junk
  EXPECT_EQ(FileText(), junk);  // reading changes nothing

  // The first write moves the damaged file aside under a new name and then starts a fresh one.
  Put("FishNo", "12");
  EXPECT_EQ(Query("FishNo"), "12");
  const std::vector<std::string> names = FolderNames();
  ASSERT_EQ(names.size(), 2u);  // sorted: the file, then its backup
  EXPECT_EQ(names[0], "settings.ini");
  // Searching backwards from position 0 can match only at the very start, so this tests the prefix
  // and leaves the rest of the name open.
  EXPECT_EQ(names[1].rfind("settings.ini.bad-", 0), 0u) << names[1];
  std::ifstream in(fs::path(path_).parent_path() / names[1], std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), junk);

  // A second damaged file gets a backup of its own.
  WriteFile(std::string("\0", 1));
  Put("FishNo", "13");
  EXPECT_EQ(FolderNames().size(), 3u);
  EXPECT_EQ(Query("FishNo"), "13");
}

TEST_F(SettingsFile, OversizedFileIsDamaged) {
  // The filler alone is as long as the limit, so the lines before it push the file over.
  WriteFile("[Software\\YM Soft\\Reefwick]\nFishNo=30\n" + std::string(posix::kMaxSettingsFileBytes, ';'));
  EXPECT_FALSE(Query("FishNo"));
  Put("FishNo", "5");
  EXPECT_EQ(Query("FishNo"), "5");
  EXPECT_EQ(FolderNames().size(), 2u);
}

TEST_F(SettingsFile, SomethingElseInThePlaceOfTheFileIsLeftAlone) {
  fs::create_directories(path_);  // a folder where the file should be
  EXPECT_FALSE(Query("FishNo"));
  Put("FishNo", "5");  // cannot be stored; no crash, nothing replaced
  EXPECT_TRUE(fs::is_directory(path_));
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"settings.ini"});
}

// Every writer hears when the file could not be replaced, and what was
// stored stays in force.
TEST_F(SettingsFile, AFailedCommitIsReportedToEveryWriter) {
  const fs::path folder = fs::path(path_).parent_path();
  const std::string old_text = "[Software\\YM Soft\\Reefwick]\nPassWord=old\n";
  struct Case {
    const char* what;
    std::function<void()> make;
    bool needs_permissions;  // root writes anywhere
  };
  // Each make builds its obstacle from an empty start. A FIFO matters because a plain blocking
  // open for reading waits for a writer, so the test would hang, not fail.
  const std::vector<Case> cases = {
      {"settings.ini is a folder", [&] { fs::create_directories(path_); }, false},
      {"settings.ini is a FIFO", [&] { fs::create_directories(folder); ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0); }, false},
      {"the config folder is a file", [&] { fs::create_directories(folder.parent_path()); std::ofstream(folder) << "x"; }, false},
      {"the folder cannot be written", [&] { WriteFile(old_text); fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec); }, true},
  };
  for (const Case& c : cases) {
    if (c.needs_permissions && ::geteuid() == 0) continue;
    std::error_code ec;
    // The folder may not exist yet, so errors go into ec and do not throw.
    fs::permissions(folder, fs::perms::owner_all, ec);
    fs::remove_all(dir_ / "config", ec);
    c.make();
    FileSettingsStore store(path_);
    {
      auto key = store.Open(kApp, platform::KeyAccess::Write);
      ASSERT_NE(key, nullptr) << c.what;
      EXPECT_TRUE(key->Set("FishNo", "5")) << c.what;  // only queued
      EXPECT_FALSE(key->Commit()) << c.what;
      // A failed commit drops what was queued, so neither this call nor the closing of the key
      // tries the write again.
      EXPECT_TRUE(key->Commit()) << c.what;  // the queue is empty now
    }
    EXPECT_FALSE(WritePassWord(store, "new")) << c.what;
    EXPECT_FALSE(WriteDrawingTime(store, 1)) << c.what;
    EXPECT_FALSE(WriteLightHours(store, 7, 22)) << c.what;
    EXPECT_FALSE(WriteDialogSettings(SettingsDlgValues{}, store)) << c.what;
    EXPECT_FALSE(Query("FishNo")) << c.what;
    if (c.needs_permissions) {
      EXPECT_EQ(FileText(), old_text) << c.what;
    }
    // Without these rights, the folder's contents could not be deleted afterwards.
    fs::permissions(folder, fs::perms::owner_all, ec);
  }
  // The same store writes again once the folder is fit.
  std::error_code ec;
  fs::remove_all(dir_ / "config", ec);
  FileSettingsStore store(path_);
  EXPECT_TRUE(WritePassWord(store, "new"));
  EXPECT_EQ(Query("PassWord"), "new");
}

TEST_F(SettingsFile, ALinkedFileIsWrittenWhereTheLinkPoints) {
  fs::create_directories(fs::path(path_).parent_path());
  const fs::path real = dir_ / "dotfiles.ini";
  std::ofstream(real) << "[Software\\YM Soft\\Reefwick]\nFishNo=3\n";
  fs::create_symlink(real, path_);
  // Renaming a new file over path_ would replace the link itself with a regular file and leave the
  // linked one at 3.
  Put("FishNo", "4");
  EXPECT_TRUE(fs::is_symlink(path_));
  EXPECT_EQ(Query("FishNo"), "4");
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"settings.ini"});
}

TEST_F(SettingsFile, TheSettingsRoundTripThroughTheFile) {
  FileSettingsStore store(path_);
  SettingsDlgValues d;
  ReadDialogSettings(d, store, test::FixedFiles("/cur", ""));
  d.DataFile = "/home/u/水槽/熱帯魚.rwd";
  d.FishNo = 33;
  d.Color = "ff";
  d.DataChangeTime = 5;
  WriteDialogSettings(d, store);
  // A second session on the same file: it has to add the hours and keep what the dialog just
  // wrote.
  WriteLightHours(store, 7, 22);

  AquaSettings s;
  ReadSettings(s, store, test::FixedFiles("/cur", ""));
  EXPECT_EQ(s.m_strDataFile, "/home/u/水槽/熱帯魚.rwd");
  EXPECT_EQ(s.FishNo, 33);
  EXPECT_EQ(ParseHexColor(s.Color), 0xffu);
  EXPECT_EQ(s.DataChangeTime, 300000);
  EXPECT_EQ(s.LightOn, 7);
  EXPECT_EQ(s.LightOff, 22);
  EXPECT_EQ(s.Interval, 50);
}

// Invalid key paths are in the store contract.
TEST_F(SettingsFile, WithoutAPathNothingIsWrittenAndNothingRead) {
  // An empty path refuses writers at Open but still gives readers a key without values, so reading
  // falls back to defaults.
  FileSettingsStore nowhere("");
  EXPECT_EQ(nowhere.Open(kApp, platform::KeyAccess::Write), nullptr);
  ASSERT_NE(nowhere.Open(kApp, platform::KeyAccess::Read), nullptr);
  EXPECT_FALSE(nowhere.Open(kApp, platform::KeyAccess::Read)->Query("FishNo"));
}

// The first directory counts only if it is an absolute path, and its trailing slash is not
// doubled. Otherwise ".config" under the home directory is used. With neither, the result is
// empty, the path with which the store above writes nothing.
TEST(FileSettingsStoreDefaultPath, FollowsTheXdgRules) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* want;
  } cases[] = {
      {"/x/conf", "/home/u", "/x/conf/reefwick/settings.ini"},
      {"/x/conf/", "/home/u", "/x/conf/reefwick/settings.ini"},
      {nullptr, "/home/u", "/home/u/.config/reefwick/settings.ini"},
      {"", "/home/u", "/home/u/.config/reefwick/settings.ini"},
      {"relative", "/home/u", "/home/u/.config/reefwick/settings.ini"},
      {nullptr, nullptr, ""},
      {nullptr, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileSettingsStore::DefaultPath(c.xdg, c.home), c.want) << (c.xdg ? c.xdg : "-");
  }
}

}  // namespace
}  // namespace rw
