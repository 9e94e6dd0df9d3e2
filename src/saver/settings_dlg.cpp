/*
 * Runs the settings dialog: the stored values live in the dialog's members, pass to and from the
 * controls, and are tried out on a small live tank. LoadSettings comes before DoModal, because
 * OnInitDialog sets bars and background buttons from the members; SaveSettings is left to the
 * caller after OK. Some clicks reach the preview at once, while bar positions and the background
 * wait for RefreshPreview. The preview keeps its own copies of the values, so silencing it on
 * closing does not alter what will be saved.
 */
#include "saver/settings_dlg.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/base.h"
#include "res/res.h"

namespace rw {

namespace {

// Keeps the lowest byte and reads it as signed: 300 becomes 44, 200 becomes -56. Callers clamp
// afterwards, which turns the negative results into 0.
std::int8_t Low8(std::int32_t v) {
  return static_cast<std::int8_t>(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) & 0xffu));
}

// The window's members hold the counts to the tank's tables; the dialog's
// bars keep them in range already, a hand-written store need not.
std::int8_t FishCount(std::int32_t v) { return static_cast<std::int8_t>(std::clamp<int>(Low8(v), 0, kMaxFish)); }

// The product is formed in 64 bits and then limited: 35791 minutes still fit as 2147460000 ms,
// 35792 would pass the 32-bit maximum and are cut to it. Negative minutes give 0.
std::int32_t MinutesToMs(std::int32_t minutes) {
  const std::int64_t ms = static_cast<std::int64_t>(minutes) * 60000;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(ms, 0, std::numeric_limits<std::int32_t>::max()));
}

// Only the text is lowered, so tail must be given in lower case. The length test comes first
// because the subtraction would wrap for a text shorter than tail.
bool EndsWithNoCase(const std::string& text, std::string_view tail) {
  return text.size() >= tail.size() && ToLowerAscii(text.substr(text.size() - tail.size())) == tail;
}

// One scroll bar and its limits. OnScroll reads the members back from the bars, so these limits
// also bound what scrolling can store.
struct BarRange {
  int id, min, max;
};
constexpr BarRange kBars[] = {
    {kIdcBOTimeBar, 0, 120},
    {kIdcFishNoBar, 1, 50},
    {kIdcBubbleNoBar, 10, 100},
    {kIdcIntervalBar, 20, 200},
};

}  // namespace

CSettingsDlg::CSettingsDlg(platform::Host& host, AquaProgram* program, platform::WindowParent parent)
    : CDialog(host, kIddSettings, parent), m_wndPreview(host, /*bAutoDelete=*/false, program) {}

CSettingsDlg::~CSettingsDlg() = default;

void CSettingsDlg::LoadSettings() {
  ReadDialogSettings(*this, host().store(), host().files());
  ScreenSaveUsePassword = ReadUsePasswordSwitch(host().store());
}

// Both writes run before the results are joined; with the calls inside the && a failure of the
// first would skip the password switch.
bool CSettingsDlg::SaveSettings() {
  const bool values = WriteDialogSettings(*this, host().store());
  const bool password_switch = WriteUsePasswordSwitch(host().store(), ScreenSaveUsePassword);
  return values && password_switch;
}

void CSettingsDlg::ComeForward() {
  if (m_pDlg != nullptr) m_pDlg->BringToFront();
}

// WallPaperType, Color, BGMRandomPlay and DataChangeTime have no entry here: their handlers set
// the members directly. Boxes without a case in OnCommand, such as Overlap1 and IgnoreMouse, reach
// their members only through this list.
void CSettingsDlg::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, kIdcWallPaper, WallPaper);
  DDX_Text(dx, kIdcDataFile, DataFile);
  DDX_Text(dx, kIdcBGMFile, BGMFile);
  DDX_Check(dx, kIdcAiration, Airation);
  DDX_Check(dx, kIdcSound, Sound);
  DDX_Check(dx, kIdcBGM, BGM);
  DDX_Check(dx, kIdcOverlap1, Overlap1);
  DDX_Check(dx, kIdcOverlap2, Overlap2);
  DDX_Check(dx, kIdcSokozuna, Sokozuna);
  DDX_Text(dx, kIdcFishNo, FishNo);
  DDX_Text(dx, kIdcBubbleNo, BubbleNo);
  DDX_Text(dx, kIdcBOTime, BOTime);
  DDX_Check(dx, kIdcIgnoreMouse, IgnoreMouse);
  DDX_Text(dx, kIdcInterval, Interval);
  DDX_Check(dx, kIdcYureruMizukusa, YureruMizukusa);
  DDX_Check(dx, kIdcPerspective, Perspective);
  DDX_Check(dx, kIdcBackgroundPowerSave, BackgroundPowerSave);
  DDX_Check(dx, kIdcLeftClickMode, LeftClickMode);
  DDX_Check(dx, kIdcPreviewOff, PreviewOffScreenProperty);
  DDX_Check(dx, kIdcDrawingTime, DrawingTime);
  DDX_Check(dx, kIdcBackgroundSoundOff, BackgroundSoundOff);
  DDX_Check(dx, kIdcUsePassword, ScreenSaveUsePassword);
}

bool CSettingsDlg::OnInitDialog(platform::Dialog& d) {
  m_pDlg = &d;
  CDialog::OnInitDialog(d);
  const std::string about = LoadResString(kIdsAboutItem);
  if (!about.empty()) d.AppendSystemMenuItem(kSysCmdAbout, about);
  d.SetProgramIcon();

  // Ranges go in before positions, because a bar limits the position it is given to its range.
  for (const BarRange& b : kBars) d.SetScrollRange(b.id, b.min, b.max);
  d.SetScrollPos(kIdcBOTimeBar, BOTime);
  d.SetScrollPos(kIdcFishNoBar, FishNo);
  d.SetScrollPos(kIdcBubbleNoBar, BubbleNo);
  d.SetScrollPos(kIdcIntervalBar, Interval);

  // Relies on the four background ids being consecutive, in the order of the type values 0 to 3. A
  // stored type of 7 selects the fill button, while the member keeps its 7.
  SelectBackground(d, kIdcDesktop + std::clamp<int>(WallPaperType, 0, 3));

  // The live tank over the marker control: never asks for a password,
  // never blacks out.
  platform::WindowSpec ws;
  ws.rect = d.ItemRect(kIdcPreview);
  ws.parent = d.AsParent();
  ws.child = true;
  ws.popup = false;
  ws.visible = true;
  // With an empty marker rectangle the preview gets no window, which is why RefreshPreview tests
  // for one before touching the timer.
  if (ws.rect.w > 0 && ws.rect.h > 0 && m_wndPreview.Create(ws)) {
    m_wndPreview.PassWord.clear();
    m_wndPreview.m_nBlackOutMs = 0;
    m_wndPreview.LoadScene();
    // The load used the stored value; the small tank is spared the repairs.
    m_wndPreview.Overlap1 = 0;
  }
  return true;
}

void CSettingsDlg::OnShow(platform::Dialog& d) {
  CDialog::OnShow(d);
  if (FileExists(DataFile)) return;
  // Emptied so that ChooseDataFile starts from its file pattern and not from the missing path.
  DataFile.clear();
  MessageBox(d, LoadResString(kIdsNoDataFile), "");
  ChooseDataFile(d);
}

void CSettingsDlg::SelectBackground(platform::Dialog& d, int id) {
  for (int r = kIdcDesktop; r <= kIdcFill; ++r) d.SetChecked(r, r == id);
}

void CSettingsDlg::OnCommand(platform::Dialog& d, int id, platform::Notify notify) {
  if (notify != platform::Notify::Clicked) {
    CDialog::OnCommand(d, id, notify);
    return;
  }
  const std::int32_t state = d.IsChecked(id) ? 1 : 0;
  CAquaWnd& p = m_wndPreview;
  switch (id) {
    case kIdcAiration:
      Airation = state;
      // The bubble count goes along because OnScroll changes only the dialog's member; the preview
      // may still hold the count of the last refresh.
      p.BubbleNo = static_cast<std::int8_t>(std::clamp<int>(Low8(BubbleNo), 0, kMaxBubbles));
      p.Airation = state;
      p.LoadScene();
      break;
    case kIdcSokozuna:
      Sokozuna = state;
      p.Sokozuna = state;
      p.LoadScene();
      break;
    case kIdcPerspective:
      Perspective = state;
      p.Perspective = state;
      p.LoadScene();
      break;
    case kIdcSound:
      Sound = state;
      p.SetTankSound(state != 0);
      p.Sound = state;
      break;
    case kIdcBGM:
      BGM = state;
      p.BGM = state;
      p.SetMusic(state != 0);
      if (state != 0) p.m_BgmPlayer.Play();
      break;
    case kIdcOverlap2:
      // Only the preview is set here; the dialog's own Overlap2 follows in DoDataExchange.
      p.Overlap2 = state;
      break;
    case kIdcDesktop:
    case kIdcImageFile:
    case kIdcTile:
      // The distance from the first id is the type: 0 for the desktop, 1 for the image file, 2 for
      // the tile. The preview takes it at the next refresh.
      WallPaperType = static_cast<std::int8_t>(id - kIdcDesktop);
      SelectBackground(d, id);
      break;
    case kIdcFill: ChooseColor(d); break;
    case kIdcChooseDataFile: ChooseDataFile(d); break;
    case kIdcChooseWallPaper: ChooseWallPaper(d); break;
    case kIdcChooseMusic: ChooseMusic(d); break;
    case kIdcRefresh: RefreshPreview(d); break;
    case kIdcEditDataFile: EditDataFile(d); break;
    case kIdcPasswordChange: {
      CPasswordChangeDlg dlg(host(), d.AsParent());
      dlg.DoModal();
      break;
    }
    case kIdcAbout: {
      CAboutDlg dlg(host(), d.AsParent());
      dlg.DoModal();
      break;
    }
    default: break;
  }
  // Handled clicks come here too, so a button without a case above still gets the base class's
  // treatment.
  CDialog::OnCommand(d, id, notify);
}

void CSettingsDlg::ChooseColor(platform::Dialog& d) {
  SelectBackground(d, kIdcFill);
  const std::uint32_t v = ParseHexColor(Color);
  CColorDlg dlg(host(), d.AsParent());
  // Red sits in the lowest byte and blue in the third: 0x336699 gives red 153, green 102 and blue
  // 51, and the sum below puts them back in the same places.
  dlg.m_nRed = static_cast<std::int32_t>(v & 0xffu);
  dlg.m_nGreen = static_cast<std::int32_t>((v >> 8) & 0xffu);
  dlg.m_nBlue = static_cast<std::int32_t>((v >> 16) & 0xffu);
  if (dlg.DoModal() == platform::kIdOk) {
    Color = FormatHexColor(static_cast<std::uint32_t>(dlg.m_nBlue) * 65536u +
                           static_cast<std::uint32_t>(dlg.m_nGreen) * 256u + static_cast<std::uint32_t>(dlg.m_nRed));
  }
  // Set after a cancel as well, since the fill button is already selected; only the colour then
  // stays as it was.
  WallPaperType = 3;
}

void CSettingsDlg::OnScroll(platform::Dialog& d, int id, int code, int pos) {
  const bool ours = std::any_of(std::begin(kBars), std::end(kBars), [id](const BarRange& b) { return b.id == id; });
  if (ours) {
    int p = d.GetScrollPos(id);
    switch (code) {
      case platform::kSbLineLeft: p -= 1; break;
      case platform::kSbLineRight: p += 1; break;
      case platform::kSbPageLeft: p -= 10; break;
      case platform::kSbPageRight: p += 10; break;
      case platform::kSbThumbPosition:
      case platform::kSbThumbTrack: p = pos; break;
      // The classic ends of every bar of this dialog, which each bar's own
      // range then limits.
      case platform::kSbLeft: p = 1; break;
      case platform::kSbRight: p = 150; break;
      default: break;
    }
    // 0 to 200 spans every range in kBars, and the bar then applies its own: a page right from 50
    // on the fish bar asks for 60 and stays at 50.
    d.SetScrollPos(id, std::clamp(p, 0, 200));
    // Read back from the bars, so the members hold what was accepted. All four are read, so a
    // stored value outside its range is replaced by the bar's limit as soon as any bar moves.
    BOTime = d.GetScrollPos(kIdcBOTimeBar);
    FishNo = d.GetScrollPos(kIdcFishNoBar);
    BubbleNo = d.GetScrollPos(kIdcBubbleNoBar);
    Interval = d.GetScrollPos(kIdcIntervalBar);
    d.SetItemText(kIdcBOTime, std::to_string(BOTime));
    d.SetItemText(kIdcFishNo, std::to_string(FishNo));
    d.SetItemText(kIdcBubbleNo, std::to_string(BubbleNo));
    d.SetItemText(kIdcInterval, std::to_string(Interval));
  }
  CDialog::OnScroll(d, id, code, pos);
}

void CSettingsDlg::OnSysCommand(platform::Dialog& d, int command) {
  // The system uses the low four bits of a system command itself, so they are masked off before
  // comparing; 0x12 still counts as 16. The About id must therefore keep those bits zero.
  if ((command & 0xFFF0) == kSysCmdAbout) {
    CAboutDlg dlg(host(), d.AsParent());
    dlg.DoModal();
    return;
  }
  CDialog::OnSysCommand(d, command);
}

// The frame timer is stopped while the values change and set again with the new interval, 50 when
// the dialog's is not positive. The data file is not copied, as ChooseDataFile hands it over;
// aeration, perspective and sound are passed on by OnCommand.
void CSettingsDlg::RefreshPreview(platform::Dialog& /*d*/) {
  CAquaWnd& p = m_wndPreview;
  if (p.window() != nullptr) p.window()->KillTimer(kTimerFrame);
  p.FishNo = FishCount(FishNo);
  p.m_nFishCount = FishCount(FishNo);
  p.BubbleNo = static_cast<std::int8_t>(std::clamp<int>(Low8(BubbleNo), 0, kMaxBubbles));
  p.WallPaper = WallPaper;
  p.WallPaperType = WallPaperType;
  p.Color = Color;
  p.Sokozuna = Sokozuna;
  p.Interval = Interval > 0 ? Interval : 50;
  if (p.window() != nullptr) p.window()->SetTimer(kTimerFrame, p.Interval);
  p.LoadScene();
}

std::string CSettingsDlg::ChooseFile(platform::Dialog& d, const std::string& initial,
                                     std::vector<platform::FileFilter> filters) {
  platform::OpenFileOptions options;
  options.initial = initial;
  options.filters = std::move(filters);
  options.file_must_exist = true;
  options.path_must_exist = true;
  return host().dialogs().ChooseOpenFile(d.AsParent(), options).value_or(std::string());
}

void CSettingsDlg::ChooseDataFile(platform::Dialog& d) {
  if (DataFile.empty()) DataFile = "*.rwd";
  const std::string path = ChooseFile(d, DataFile, {{"Reefwick Data File", "*.rwd"}});
  if (path.empty()) return;
  m_wndPreview.m_strDataFile = path;
  DataFile = path;
  d.SetItemText(kIdcDataFile, DataFile);
  // The whole path is searched in any letter case, so "RANDOM.RWD" and "myrandom.rwd" both ask for
  // the change time. Cancelling that question keeps the old time but not the old file.
  if (Contains(ToLowerAscii(path), "random.rwd")) {
    CRandomDataDlg dlg(host(), d.AsParent());
    dlg.m_nMinutes = DataChangeTime;
    if (dlg.DoModal() == platform::kIdOk) {
      // The dialog keeps minutes and the preview's timer needs milliseconds: 5 here becomes 300000
      // there.
      DataChangeTime = dlg.m_nMinutes;
      m_wndPreview.DataChangeTime = MinutesToMs(dlg.m_nMinutes);
    }
  }
  RefreshPreview(d);
}

void CSettingsDlg::ChooseWallPaper(platform::Dialog& d) {
  if (WallPaper.empty()) WallPaper = "*.bmp";
  const std::string path = ChooseFile(d, WallPaper, {{"BMP File ", "*.bmp"}});
  if (path.empty()) return;
  // The background type stays: the preview shows it from the next refresh.
  m_wndPreview.WallPaper = path;
  WallPaper = path;
  d.SetItemText(kIdcWallPaper, WallPaper);
}

void CSettingsDlg::ChooseMusic(platform::Dialog& d) {
  CAquaWnd& p = m_wndPreview;
  // The preview falls silent before the file choice opens; the block at the end brings the music
  // back after a cancel too.
  p.BGM = 0;
  p.SetMusic(false);
  if (BGMFile.empty()) BGMFile = "*.rmi";
  const std::string path = ChooseFile(d, BGMFile, {{"MIDI File", "*.rmi;*.mid"}, {"MIDI File List", "*.lst"}});
  if (!path.empty()) {
    p.m_BgmPlayer.m_strMidiFile = path;
    BGMFile = path;
    d.SetItemText(kIdcBGMFile, BGMFile);
    // Only a song list has an order to ask about; for a single song BGMRandomPlay stays as it was.
    if (EndsWithNoCase(path, ".lst")) {
      CMidiListDlg dlg(host(), d.AsParent());
      dlg.m_bRandomPlay = BGMRandomPlay;
      if (dlg.DoModal() == platform::kIdOk) BGMRandomPlay = dlg.m_bRandomPlay;
    }
  }
  // Whatever was chosen, the preview's music follows the dialog again.
  p.BGM = BGM;
  p.BGMRandomPlay = BGMRandomPlay;
  p.BGMFile = BGMFile;
  p.m_BgmPlayer.m_bRandom = BGMRandomPlay;
  p.m_BgmPlayer.m_strMidiFile = BGMFile;
  // SetSource takes no arguments, so the path and the random flag must be in the player before
  // this call.
  p.m_BgmPlayer.SetSource();
  p.SetMusic(BGM != 0);
  p.m_BgmPlayer.Play();  // nothing when no song is open
}

void CSettingsDlg::EditDataFile(platform::Dialog& d) {
  std::string folder;
  const std::size_t slash = DataFile.find_last_of("\\/");
  // The separator stays in the folder: "C:\tanks\a.rwd" gives "C:\tanks\", to which the program
  // name is added. A bare file name leaves the folder empty.
  if (slash != std::string::npos && slash > 0) folder = DataFile.substr(0, slash + 1);
  std::string program = folder + kEditorProgram;
  // Beside the data file (in any letter case), else by its name alone.
  program = FileExists(program) ? ResolvePath(program) : std::string(kEditorProgram);
  // An empty result from ResolvePath also falls back to the bare name.
  if (program.empty()) program = kEditorProgram;
  // The editor runs on its own; nothing waits for it.
  if (host().programs().Open(program, {DataFile}) == platform::OpenResult::NotFound) {
    MessageBox(d, LoadResString(kIdsNoEditor), "");
  }
}

// Clears the preview's switches only. The dialog's own Sound and BGM must keep their values,
// because the caller saves them after the dialog has closed.
void CSettingsDlg::StopPreviewSounds() {
  if (m_wndPreview.Sound) {
    m_wndPreview.Sound = 0;
    m_wndPreview.SetTankSound(false);
  }
  if (m_wndPreview.BGM) {
    m_wndPreview.BGM = 0;
    m_wndPreview.SetMusic(false);
  }
}

void CSettingsDlg::OnOK(platform::Dialog& d) {
  StopPreviewSounds();
  CDialog::OnOK(d);
}

void CSettingsDlg::OnCancel(platform::Dialog& d) {
  StopPreviewSounds();
  CDialog::OnCancel(d);
}

void CSettingsDlg::OnDestroy(platform::Dialog& d) {
  // Cleared before the base class runs, so from here on ComeForward does nothing.
  m_pDlg = nullptr;
  CDialog::OnDestroy(d);
}

}  // namespace rw
