// The settings dialog on the headless host, swimming the bundled tank in its
// preview: what it shows when it opens, the bars' classic ends, what each
// click hands the preview, the file choices with their follow-up dialogs,
// the tank editor's start, and the settings mode of start-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "saver_fixture.h"
#include "support/test_support.h"

namespace savertest {
namespace {

namespace fs = std::filesystem;
using rw::CSettingsDlg;
using pf::kIdCancel;
using pf::kIdOk;

// The host and program of the base fixture are shared by the dialog, the preview inside it and the
// scripts. A script runs inside DoModal, so its checks see the open dialog; the lines after
// DoModal see the members as the closed dialog left them. Tests that walk a table build a fresh
// dialog per row, so one row's clicks can't leak into the next.
class SettingsDlgTest : public SaverTest {
 protected:
  rw::CSettingsDlg dlg{host, &program};

  // Runs the dialog (filled from the store) with the script.
  int Run(hl::HeadlessDialogs::Script script) {
    // Loaded here because dlg is built before the test body runs: values a test stores with Set
    // before calling Run are still picked up.
    dlg.LoadSettings();
    host.PushDialogScript(std::move(script));
    return dlg.DoModal();
  }
  // Adds 0 or 1 per recorded run. The records pile up on the host, so a test that counts row by
  // row calls ClearRecords first.
  int Runs(int template_id) {
    int n = 0;
    for (const hl::DialogRun& r : host.dialogs().runs()) n += r.template_id == template_id;
    return n;
  }
  static std::string Tank(const std::string& name) { return rw::ResolvePath(kTanks + "/" + name); }
};

// The dialog and its preview treat the same store differently. The dialog shows the stored
// Interval of 70, yet the preview's frame timer runs at 50; Overlap1 is stored as 1 and a password
// is set, yet the preview ends with 0 and an empty password.
TEST_F(SettingsDlgTest, OpensWithTheStoredValuesAndALiveTankOverItsMarker) {
  Set("FishNo", "12");
  Set("WallPaperType", "2");
  Set("Interval", "70");
  Set("Sokozuna", "0");
  Set("Overlap1", "1");
  UsePassword("secret");
  hl::HeadlessWindow* preview = nullptr;
  EXPECT_EQ(Run([&](hl::ModalDialog& d) {
              EXPECT_EQ(d.ScrollRange(rw::kIdcFishNoBar), (std::pair{1, 50}));
              EXPECT_EQ(d.ScrollRange(rw::kIdcBubbleNoBar), (std::pair{10, 100}));
              EXPECT_EQ(d.ScrollRange(rw::kIdcIntervalBar), (std::pair{20, 200}));
              EXPECT_EQ(d.ScrollRange(rw::kIdcBOTimeBar), (std::pair{0, 120}));
              EXPECT_EQ(d.ScrollPos(rw::kIdcFishNoBar), 12);
              EXPECT_EQ(d.Text(rw::kIdcFishNo), "12");
              EXPECT_EQ(d.Text(rw::kIdcInterval), "70");
              EXPECT_EQ(rw::test::HostPath(d.Text(rw::kIdcDataFile)), rw::test::HostPath(Tank("tetra.rwd")));
              EXPECT_TRUE(d.Checked(rw::kIdcTile));
              EXPECT_FALSE(d.Checked(rw::kIdcDesktop));
              EXPECT_FALSE(d.Checked(rw::kIdcSokozuna));
              EXPECT_TRUE(d.Checked(rw::kIdcUsePassword));  // the host's password switch
              EXPECT_TRUE(d.program_icon());
              // An ASSERT in a script returns from the lambda alone, not from the test, and skips
              // the closing click. Here it guards the index 0 below.
              ASSERT_EQ(d.system_menu().size(), 1u);
              EXPECT_EQ(d.system_menu()[0].first, CSettingsDlg::kSysCmdAbout);
              EXPECT_EQ(d.system_menu()[0].second, "ﾊﾞｰｼﾞｮﾝ情報(ScreenSaver) (&A)...");
              const auto children = host.windows().ChildrenOf(d.native_id());
              ASSERT_EQ(children.size(), 1u);
              preview = children[0];
              EXPECT_EQ(preview->creation().rect.x, d.ItemRect(rw::kIdcPreview).x);
              EXPECT_EQ(preview->creation().rect.y, d.ItemRect(rw::kIdcPreview).y);
              EXPECT_EQ(preview->TimerPeriod(rw::kTimerFrame), 50);  // the preview's own read
              EXPECT_TRUE(d.Advance(500));
              d.Click(kIdCancel);
            }),
            kIdCancel);
  EXPECT_EQ(dlg.m_wndPreview.PassWord, "");
  EXPECT_EQ(dlg.m_wndPreview.m_nBlackOutMs, 0);
  EXPECT_EQ(dlg.m_wndPreview.Overlap1, 0);
  EXPECT_LT(dlg.m_wndPreview.m_dScale, 1.0);
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->destroyed());  // it goes with the dialog
  EXPECT_TRUE(host.dialogs().message_boxes().empty());
}

// The end a click reaches need not be the end of the scroll range: the interval bar ranges from 20
// to 200 but its right end gives 150, and kIdcBOTimeBar starts at 0 but its left end gives 1.
// Relative codes start from the loaded values, so a page right takes 8 fish to 18 and a line left
// takes the interval from 50 to 49.
TEST_F(SettingsDlgTest, TheBarsClassicEnds) {
  struct Row {
    int bar, code, want;
    int edit;
  } rows[] = {
      {rw::kIdcFishNoBar, pf::kSbLeft, 1, rw::kIdcFishNo},    {rw::kIdcFishNoBar, pf::kSbRight, 50, rw::kIdcFishNo},   {rw::kIdcBubbleNoBar, pf::kSbLeft, 10, rw::kIdcBubbleNo},
      {rw::kIdcBubbleNoBar, pf::kSbRight, 100, rw::kIdcBubbleNo}, {rw::kIdcIntervalBar, pf::kSbLeft, 20, rw::kIdcInterval},    {rw::kIdcIntervalBar, pf::kSbRight, 150, rw::kIdcInterval},
      {rw::kIdcBOTimeBar, pf::kSbLeft, 1, rw::kIdcBOTime},    {rw::kIdcBOTimeBar, pf::kSbRight, 120, rw::kIdcBOTime},  {rw::kIdcFishNoBar, pf::kSbPageRight, 18, rw::kIdcFishNo},
      {rw::kIdcIntervalBar, pf::kSbLineLeft, 49, rw::kIdcInterval}, {rw::kIdcBOTimeBar, pf::kSbThumbTrack, 77, rw::kIdcBOTime}, {rw::kIdcFishNoBar, pf::kSbEndScroll, 8, rw::kIdcFishNo},
  };
  for (const Row& r : rows) {
    rw::CSettingsDlg one(host, &program);
    one.LoadSettings();
    host.PushDialogScript([&](hl::ModalDialog& d) {
      // The position 77 goes along with every code, but only the thumb-track row may take it over.
      d.Scroll(r.bar, r.code, 77);
      EXPECT_EQ(d.ScrollPos(r.bar), r.want) << r.bar << " code " << r.code;
      EXPECT_EQ(d.Text(r.edit), std::to_string(r.want)) << r.bar << " code " << r.code;
      d.Click(kIdOk);
    });
    ASSERT_EQ(one.DoModal(), kIdOk);
    // The last branch takes whatever is left as BOTime, so a row for a fifth bar needs a branch of
    // its own here.
    const int member = r.bar == rw::kIdcFishNoBar ? one.FishNo : r.bar == rw::kIdcBubbleNoBar ? one.BubbleNo : r.bar == rw::kIdcIntervalBar ? one.Interval : one.BOTime;
    EXPECT_EQ(member, r.want) << r.bar;
  }
}

// Scrolling leaves the preview at its loaded 20. The aeration click hands over the switch and the
// count together, so the 100 arrives with the very click that turns aeration off.
TEST_F(SettingsDlgTest, AerationAppliesTheBubbleCountTheBarAloneDoesNot) {
  Run([&](hl::ModalDialog& d) {
    d.Scroll(rw::kIdcBubbleNoBar, pf::kSbRight);
    EXPECT_EQ(dlg.m_wndPreview.BubbleNo, 20);
    d.Click(rw::kIdcAiration);  // off: the count goes over, the bubbles stop
    EXPECT_EQ(dlg.m_wndPreview.BubbleNo, 100);
    EXPECT_EQ(dlg.m_wndPreview.Airation, 0);
    d.Click(rw::kIdcAiration);
    EXPECT_EQ(dlg.m_wndPreview.Airation, 1);
    d.Click(kIdCancel);
  });
}

// Each step applies a different part: the file choice sends the path to the preview at once but
// leaves its type at 0, the radio button changes the dialog alone, and the refresh carries type 1
// over. OK then leaves both path and type in the dialog's members.
TEST_F(SettingsDlgTest, AnImageChoiceKeepsTheBackgroundTypeUntilTheRadioAndRefresh) {
  const std::string image = Tank("back.bmp");
  host.dialogs().PushOpenFileAnswer(image);
  Run([&](hl::ModalDialog& d) {
    d.Click(rw::kIdcChooseWallPaper);
    EXPECT_EQ(d.Text(rw::kIdcWallPaper), image);
    EXPECT_EQ(dlg.m_wndPreview.WallPaper, image);
    EXPECT_EQ(dlg.m_wndPreview.WallPaperType, 0);
    EXPECT_TRUE(d.Checked(rw::kIdcDesktop));
    d.Click(rw::kIdcImageFile);
    EXPECT_EQ(dlg.m_wndPreview.WallPaperType, 0);  // not before the refresh
    d.Click(rw::kIdcRefresh);
    EXPECT_EQ(dlg.m_wndPreview.WallPaperType, 1);
    EXPECT_EQ(dlg.m_wndPreview.m_nBackMode, 1);
    d.Click(kIdOk);
  });
  const auto& call = host.dialogs().open_file_calls().at(0);
  EXPECT_EQ(call.options.initial, "*.bmp");
  ASSERT_EQ(call.options.filters.size(), 1u);
  EXPECT_EQ(call.options.filters[0].pattern, "*.bmp");
  EXPECT_EQ(dlg.WallPaperType, 1);
  EXPECT_EQ(dlg.WallPaper, image);
}

// The random list opens a second dialog before the choice is complete. One page to the right there
// gives 10 minutes, kept as 10 in the dialog's member and handed to the preview as 10 * 60 * 1000
// = 600000 milliseconds. For an ordinary tank file both stay 0.
TEST_F(SettingsDlgTest, ADataFileChoiceReloadsAndARandomListAsksForItsIntervalFirst) {
  struct Row {
    std::string file;
    bool interval_dialog;
  } rows[] = {{"reef.rwd", false}, {"RANDOM.RWD", true}};
  for (const Row& r : rows) {
    rw::CSettingsDlg one(host, &program);
    one.LoadSettings();
    host.dialogs().ClearRecords();
    const std::string path = Tank(r.file);
    host.dialogs().PushOpenFileAnswer(path);
    host.PushDialogScript([&](hl::ModalDialog& d) {
      if (r.interval_dialog) {
        // Queued from within the outer script, because the interval dialog opens and closes in the
        // middle of the click below and has to find its script waiting.
        host.PushDialogScript([](hl::ModalDialog& i) {
          i.Scroll(rw::kIdcMinutesBar, pf::kSbPageRight);
          i.Click(kIdOk);
        });
      }
      d.Click(rw::kIdcChooseDataFile);
      EXPECT_EQ(d.Text(rw::kIdcDataFile), path);
      d.Click(kIdOk);
    });
    ASSERT_EQ(one.DoModal(), kIdOk);
    EXPECT_EQ(one.DataFile, path);
    EXPECT_EQ(rw::ToUpperAscii(one.m_wndPreview.m_strDataFile), rw::ToUpperAscii(path));  // the loader upper-cases it
    EXPECT_EQ(Runs(rw::kIddRandomData), r.interval_dialog ? 1 : 0) << r.file;
    EXPECT_EQ(one.DataChangeTime, r.interval_dialog ? 10 : 0) << r.file;
    EXPECT_EQ(one.m_wndPreview.DataChangeTime, r.interval_dialog ? 600000 : 0) << r.file;
    // The refresh after the choice reloaded the preview from it.
    EXPECT_EQ(one.m_wndPreview.m_strDataDir.empty(), false);
    const auto& call = host.dialogs().open_file_calls().at(0);
    EXPECT_EQ(call.options.filters.at(0).pattern, "*.rwd");
    EXPECT_TRUE(call.options.file_must_exist);
  }
}

// The ending alone decides: song.lst.mid has .lst in the middle and counts as a single file, so no
// list dialog appears and BGMRandomPlay stays 0.
TEST_F(SettingsDlgTest, AMusicListInAnyCaseAsksForItsOrderASingleFileDoesNot) {
  struct Row {
    std::string file;
    bool list_dialog;
  } rows[] = {{"/music/songs.lst", true}, {"/music/SONGS.LST", true}, {"/music/Songs.Lst", true},
              {"/music/song.mid", false}, {"/music/song.lst.mid", false}};
  for (const Row& r : rows) {
    rw::CSettingsDlg one(host, &program);
    one.LoadSettings();
    host.dialogs().ClearRecords();
    host.dialogs().PushOpenFileAnswer(r.file);
    host.PushDialogScript([&](hl::ModalDialog& d) {
      if (r.list_dialog) {
        host.PushDialogScript([](hl::ModalDialog& m) {
          m.Click(rw::kIdcRandom);
          m.Click(kIdOk);
        });
      }
      d.Click(rw::kIdcChooseMusic);
      d.Click(kIdOk);
    });
    ASSERT_EQ(one.DoModal(), kIdOk);
    EXPECT_EQ(Runs(rw::kIddMidiList), r.list_dialog ? 1 : 0) << r.file;
    EXPECT_EQ(one.BGMRandomPlay, r.list_dialog ? 1 : 0) << r.file;
    EXPECT_EQ(one.BGMFile, r.file);
    const auto& filters = host.dialogs().open_file_calls().at(0).options.filters;
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].pattern, "*.rmi;*.mid");
    EXPECT_EQ(filters[1].pattern, "*.lst");
    EXPECT_EQ(host.dialogs().open_file_calls().at(0).options.initial, "*.rmi");
  }
}

// Both ways out must silence the preview, but they differ in the members they leave. Sound keeps
// its 1 even after Cancel, so a caller has to look at DoModal's result before it uses the members.
TEST_F(SettingsDlgTest, CancelWritesNothingAndStopsThePreviewsSoundsAsOkDoes) {
  for (const int end : {kIdCancel, kIdOk}) {
    rw::CSettingsDlg one(host, &program);
    one.LoadSettings();
    const auto before = host.memory_store().Snapshot();
    host.PushDialogScript([&](hl::ModalDialog& d) {
      d.Click(rw::kIdcSound);
      EXPECT_FALSE(host.sound().wave().empty());  // the pump runs in the preview
      EXPECT_EQ(one.m_wndPreview.Sound, 1);
      d.Click(rw::kIdcYureruMizukusa);
      d.Scroll(rw::kIdcFishNoBar, pf::kSbRight);
      d.Click(end);
    });
    ASSERT_EQ(one.DoModal(), end);
    EXPECT_EQ(one.m_wndPreview.Sound, 0);
    EXPECT_TRUE(host.sound().wave().empty());
    // The dialog never writes; its caller does, and only after OK.
    EXPECT_EQ(host.memory_store().Snapshot(), before);
    // The sound box's handler sets its member at once; the waterweed's
    // reaches the member only through the exchange at OK.
    EXPECT_EQ(one.Sound, 1);
    EXPECT_EQ(one.YureruMizukusa, end == kIdOk ? 1 : 0);
  }
}

// The stored text is hexadecimal with red in the lowest byte: ff opens the bars at red 255, green
// 0, blue 0, and blue at its right end adds ff0000 to make ff00ff. Cancelling the colour dialog
// keeps ff, yet WallPaperType becomes 3 both times, since the outer dialog closes with OK.
TEST_F(SettingsDlgTest, TheColourComesFromItsDialogAndCancelStillSelectsTheFill) {
  Set("Color", "ff");
  for (const int end : {kIdOk, kIdCancel}) {
    rw::CSettingsDlg one(host, &program);
    one.LoadSettings();
    host.PushDialogScript([&](hl::ModalDialog& d) {
      host.PushDialogScript([&](hl::ModalDialog& c) {
        EXPECT_EQ(c.ScrollPos(rw::kIdcRed), 255);
        EXPECT_EQ(c.ScrollPos(rw::kIdcGreen), 0);
        EXPECT_EQ(c.ScrollPos(rw::kIdcBlue), 0);
        // The pixel has red in its top byte, the reverse of the stored text, so a stored ff reads
        // as ff0000 here.
        EXPECT_EQ(c.PixelAtItem(rw::kIdcSwatch), 0xff0000u);
        c.Scroll(rw::kIdcBlue, pf::kSbRight);
        c.Click(end);
      });
      d.Click(rw::kIdcFill);
      EXPECT_TRUE(d.Checked(rw::kIdcFill));
      EXPECT_FALSE(d.Checked(rw::kIdcDesktop));
      d.Click(kIdOk);
    });
    ASSERT_EQ(one.DoModal(), kIdOk);
    EXPECT_EQ(one.WallPaperType, 3);
    EXPECT_EQ(one.Color, end == kIdOk ? "ff00ff" : "ff");
  }
}

// The button and the first command make the two runs: kSysCmdAbout | 3 differs in the low four
// bits alone, while adding 16 changes the part that is compared.
TEST_F(SettingsDlgTest, AboutFromTheButtonAndTheSystemMenu) {
  Run([&](hl::ModalDialog& d) {
    d.Click(rw::kIdcAbout);
    d.SysCommand(CSettingsDlg::kSysCmdAbout | 0x3);  // the low bits do not count
    d.SysCommand(CSettingsDlg::kSysCmdAbout + 16);   // another command: nothing
    d.Click(kIdCancel);
  });
  EXPECT_EQ(Runs(rw::kIddAbout), 2);
}

// The missing file is dealt with while the dialog opens, so the message box and the file dialog
// are on record before the script's first line. No answer is queued for the file dialog, which
// counts as Cancel, and OK accepts the old path although nothing is there.
TEST_F(SettingsDlgTest, AMissingDataFileIsReportedAndTheChoiceOfferedCancelKeepsTheOldPath) {
  Set("DataFile", "/nowhere/gone.rwd");
  EXPECT_EQ(Run([&](hl::ModalDialog& d) {
              ASSERT_EQ(host.dialogs().message_boxes().size(), 1u);
              EXPECT_EQ(host.dialogs().message_boxes()[0].text, rw::LoadResString(rw::kIdsNoDataFile));
              EXPECT_EQ(host.dialogs().open_file_calls().size(), 1u);
              EXPECT_EQ(host.dialogs().open_file_calls()[0].options.initial, "*.rwd");
              EXPECT_EQ(d.Text(rw::kIdcDataFile), "/nowhere/gone.rwd");
              d.Click(kIdOk);
            }),
            kIdOk);
  EXPECT_EQ(dlg.DataFile, "/nowhere/gone.rwd");  // taken back from the edit
}

class EditorTest : public SettingsDlgTest {
 protected:
  // The test's name keeps the folders of this fixture's tests apart. GoogleTest sets the current
  // test before it constructs the fixture, so a member initialiser can ask for it.
  fs::path dir = fs::temp_directory_path() / ("rw-editor-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                              "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  void Touch(const std::string& name) { std::ofstream(dir / name) << "x"; }
};

// Only the first row has the program beside its data file, and it expects the name as spelt on
// disk, in lower case. The others fall back to the bare YMRWTANK.EXE: no folder sub was made,
// c.rwd names no folder, and /c.rwd has nothing before its separator. The data file travels as one
// argument with no quotes added.
TEST_F(EditorTest, LookedForBesideTheDataFileInAnyCaseThenByNameAndNeverQuotedByHand) {
  Touch("b.rwd");
  Touch("ymrwtank.exe");
  const std::string data = (dir / "b.rwd").string();
  struct Row {
    std::string data_file;
    std::string want_program;
  } rows[] = {
      {data, (dir / "ymrwtank.exe").string()},
      {(dir / "sub" / "c.rwd").string(), "YMRWTANK.EXE"},
      {"c.rwd", "YMRWTANK.EXE"},
      {"/c.rwd", "YMRWTANK.EXE"},  // a separator first is no folder
  };
  for (const Row& r : rows) {
    Set("DataFile", r.data_file);
    // Declines the file dialog that a missing data file brings up on opening. The first row's file
    // exists and may leave its answer queued, which does no harm as all the answers are alike.
    host.dialogs().PushOpenFileAnswer(std::nullopt);
    rw::CSettingsDlg one(host, &program);
    one.LoadSettings();
    one.DataFile = r.data_file;
    host.PushDialogScript([&](hl::ModalDialog& d) {
      one.DataFile = r.data_file;
      d.Click(rw::kIdcEditDataFile);
      d.Click(kIdCancel);
    });
    one.DoModal();
    // Calling back() on an empty vector is undefined, so the test must stop here if nothing was
    // opened.
    ASSERT_FALSE(host.programs().opens().empty());
    EXPECT_EQ(host.programs().opens().back().program, r.want_program) << r.data_file;
    EXPECT_EQ(host.programs().opens().back().args, (std::vector<std::string>{r.data_file}));
  }
  EXPECT_EQ(host.dialogs().message_boxes().size(), 3u);  // the three missing data files, none for the editor
}

// ClearRecords makes the box count belong to one result at a time. Only NotFound tells the user
// anything; Failed is as silent as Started.
TEST_F(EditorTest, NotFoundShowsTheMessageOtherFailuresNothing) {
  for (const auto result : {pf::OpenResult::NotFound, pf::OpenResult::Failed, pf::OpenResult::Started}) {
    host.programs().SetOpenResult(result);
    host.dialogs().ClearRecords();
    rw::CSettingsDlg one(host, &program);
    one.LoadSettings();
    host.PushDialogScript([&](hl::ModalDialog& d) {
      d.Click(rw::kIdcEditDataFile);
      EXPECT_FALSE(d.ended());  // nothing waits for the editor
      d.Click(kIdCancel);
    });
    one.DoModal();
    const auto& boxes = host.dialogs().message_boxes();
    EXPECT_EQ(boxes.size(), result == pf::OpenResult::NotFound ? 1u : 0u);
    if (!boxes.empty()) {
      EXPECT_EQ(boxes[0].text, rw::LoadResString(rw::kIdsNoEditor));
    }
  }
}

// ---- the settings mode of start-up ---------------------------------------------------

class SettingsModeTest : public SaverTest {
 protected:
  rw::CSaverApp app{host, program};
  // Puts a program name in front, because the mode is read from the element after it. Settings
  // mode does its work inside InitInstance and returns false even when all went well, so success
  // shows in exit_code.
  bool Run(std::vector<std::string> args) {
    args.insert(args.begin(), "reefwick");
    return app.InitInstance(args);
  }
};

// One step right takes the stored 8 to 9. The password switch goes to the desktop key and not
// among the saver's own settings, where no PassWord entry may appear either.
TEST_F(SettingsModeTest, OkStoresTheValuesAndThePasswordSwitchCancelNothing) {
  for (const auto& args : {std::vector<std::string>{}, std::vector<std::string>{"/c:2048"},
                           std::vector<std::string>{"-C"}}) {
    host.memory_store().Put(rw::kSettingsKeyPath, "FishNo", "8");
    host.PushDialogScript([](hl::ModalDialog& d) {
      EXPECT_EQ(d.title(), "YM's Screen Saver Reefwick");
      d.Scroll(rw::kIdcFishNoBar, pf::kSbLineRight);
      d.Click(rw::kIdcUsePassword);
      d.Click(kIdOk);
    });
    EXPECT_FALSE(Run(args));
    EXPECT_EQ(app.exit_code(), 0);
    EXPECT_EQ(host.memory_store().Get(rw::kSettingsKeyPath, "FishNo"), "9");
    EXPECT_EQ(host.memory_store().Get(rw::kDesktopKeyPath, rw::kScreenSaveUsePassword), "1");
    EXPECT_EQ(host.memory_store().Get(rw::kSettingsKeyPath, "PassWord"), std::nullopt);
    // The click toggles the box, so a switch left at 1 would be turned off by the next round,
    // which expects 1.
    host.memory_store().Put(rw::kDesktopKeyPath, rw::kScreenSaveUsePassword, "0");
  }
  const auto before = host.memory_store().Snapshot();
  host.PushDialogScript([](hl::ModalDialog& d) {
    d.Scroll(rw::kIdcFishNoBar, pf::kSbRight);
    d.Click(rw::kIdcUsePassword);
    d.Click(kIdCancel);
  });
  EXPECT_FALSE(Run({"/c"}));
  EXPECT_EQ(host.memory_store().Snapshot(), before);
  EXPECT_FALSE(host.instance().hub().held("settings@"));  // released when it closed
}

// Every write fails, so Retry leads to a second box and Cancel then gives up with exit code 1. A
// single box would mean the retry had passed for a success.
TEST_F(SettingsModeTest, AFailedWriteIsReportedNeverPassedOverAsSaved) {
  host.memory_store().SetWritesFail(true);
  host.PushDialogScript([](hl::ModalDialog& d) { d.Click(kIdOk); });
  host.dialogs().PushMessageBoxAnswer(pf::kIdRetry);
  host.dialogs().PushMessageBoxAnswer(pf::kIdCancel);
  EXPECT_FALSE(Run({"/c"}));
  EXPECT_EQ(app.exit_code(), 1);
  ASSERT_EQ(host.dialogs().message_boxes().size(), 2u);  // asked again after the retry failed too
  EXPECT_EQ(host.dialogs().message_boxes()[0].buttons, pf::MessageButtons::RetryCancel);
  EXPECT_EQ(host.dialogs().message_boxes()[0].icon, pf::MessageIcon::Error);
}

class SecondSettingsTest : public ::testing::Test {
 protected:
  // Both hosts share this hub, which is how one process sees the names the other holds. Members
  // are built in the order declared, so the hub precedes the hosts and the programs precede the
  // apps.
  std::shared_ptr<hl::HeadlessInstanceHub> hub = std::make_shared<hl::HeadlessInstanceHub>();
  rw::AquaProgram program1, program2;
  hl::HeadlessHost host1{hub}, host2{hub};
  rw::CSaverApp first{host1, program1}, second{host2, program2};
  SecondSettingsTest() {
    for (hl::HeadlessHost* h : {&host1, &host2}) h->files().SetTankDirectory(kTanks);
  }
};

// The second start is made from inside the first dialog's script, while that dialog is still open.
// On :0 the name settings@:0 is held, so the second app opens nothing, ends with code 0 and the
// first dialog comes forward once. On :1 the name is free and the second app runs its own dialog.
TEST_F(SecondSettingsTest, ASecondStartBringsTheOpenDialogForwardOnTheSameDisplayOnly) {
  first.SetDisplayName(":0");
  // These start with values the checks below reject, so a script that never ran can't pass.
  int fronts = -1;
  bool second_ran = true, other_display_ran = true;
  int other_display_runs = 0;
  host1.PushDialogScript([&](hl::ModalDialog& d) {
    second.SetDisplayName(":0");
    second_ran = second.InitInstance({"reefwick", "/c"});
    d.Advance(1);  // the first process hears the signal
    fronts = host1.dialogs().running()->fronts();
    // Another display gets a dialog of its own.
    second.SetDisplayName(":1");
    host2.PushDialogScript([](hl::ModalDialog& o) { o.Click(kIdCancel); });
    other_display_ran = second.InitInstance({"reefwick", "/c"});
    // Exactly 1 also shows that the refused start on :0 opened no dialog on the second host.
    other_display_runs = static_cast<int>(host2.dialogs().runs().size());
    d.Click(kIdCancel);
  });
  EXPECT_FALSE(first.InitInstance({"reefwick", "/c"}));
  EXPECT_FALSE(second_ran);
  EXPECT_EQ(second.exit_code(), 0);
  EXPECT_EQ(fronts, 1);
  EXPECT_FALSE(other_display_ran);
  EXPECT_EQ(other_display_runs, 1);
  EXPECT_EQ(host1.dialogs().runs().size(), 1u);
  // Closed: the name is free again.
  EXPECT_FALSE(hub->held("settings@:0"));
}

}  // namespace
}  // namespace savertest
