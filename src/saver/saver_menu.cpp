// The full-screen tank's context menu and its commands: feeding, hunger and
// satiety, the light by hand and by the hour, the modes, the drawing-time
// figure and the end of the saver. Commands that change the saver's state
// act on every monitor's tank; those about the fish act on the tank the
// menu was opened on.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "res/res.h"
#include "saver/saver.h"
#include "settings/settings.h"

namespace rw {

namespace {

// Feeding drops the free pellets among the first 30.
constexpr int kPelletsPerFeeding = 30;
// Food falls within 200 pixels either side of the cursor, which is kept
// that far from the left edge.
constexpr int kFeedHalfSpread = 200;
constexpr int kFeedDepth = 100;
// What the light-times dialog proposes while the light is switched by hand.
constexpr int kDefaultLightOn = 8;
constexpr int kDefaultLightOff = 21;

// A setting the menu changed could not be written: the tank runs with it,
// but the next start will not know it.
constexpr const char* kUnstoredMessage =
    "設定を保存できませんでした。\n"
    "次に起動したときは以前の設定に戻ります。";

// The settings dialog's values could not be written: the tanks can only go
// on with what is stored.
constexpr const char* kSettingsUnstoredMessage =
    "設定を保存できませんでした。\n"
    "水槽は以前の設定のまま動きます。";

void MarkItem(platform::Menu& menu, int id, bool checked) {
  for (platform::MenuItem& item : menu.items) {
    if (item.id == id && !item.separator) item.checked = checked;
  }
}

}  // namespace

// ---- the menu ---------------------------------------------------------------------

std::string CSaverWnd::SatietyText() const {
  std::string text = LoadResString(kIdsSatiety);
  // A tank without fish has no satiety to average.
  if (m_nFishCount <= 0) return text + " --%";
  std::int64_t sum = 0;
  const int n = std::min<int>(m_nFishCount, kMaxFish);
  for (int i = 0; i < n; ++i) {
    if (m_pFish[i]) sum += m_pFish[i]->m_nSatiety;
  }
  const std::int64_t percent = sum / m_nFishCount / 2;
  char buf[32];
  std::snprintf(buf, sizeof buf, " %lld%%", static_cast<long long>(percent));
  return text + buf;
}

platform::Menu CSaverWnd::MakeContextMenu() const {
  platform::Menu menu;
  const platform::Menu* res = FindMenuResource(kIdrTankMenu);
  if (res == nullptr || res->items.empty()) return menu;
  menu.items = res->items[0].submenu;
  MarkItem(menu, kIdmSaverMode, m_bSaverMode == 1);
  MarkItem(menu, kIdmWallpaperMode, m_bSaverMode != 1);
  MarkItem(menu, kIdmLight, m_bLightOn != 0);
  MarkItem(menu, kIdmDrawingTime, DrawingTime != 0);
  MarkItem(menu, kIdmLightTimes, LightOn != -1);
  for (platform::MenuItem& item : menu.items) {
    if (item.id != kIdmSatiety || item.separator) continue;
    item.text = SatietyText();
    item.enabled = true;
  }
  return menu;
}

void CSaverWnd::ShowContextMenu(platform::Point pt) {
  platform::Window* w = window();
  if (w == nullptr) return;
  ShowMouseCursor();
  const platform::Menu menu = MakeContextMenu();
  const platform::Point at{pt.x + origin().x, pt.y + origin().y};
  // Dismissed without a command, the cursor stays visible.
  const int id = host().menus().TrackPopup(*w, menu, at);
  if (id != 0) DoCommand(id);
}

void CSaverWnd::OnCommand(platform::Window& /*w*/, int id) { DoCommand(id); }

void CSaverWnd::HideCursorInSaverMode() {
  if (m_bSaverMode == 1) HideMouseCursor();
}

int CSaverWnd::RunDialog(CDialog& dlg) {
  // Input reaching the tanks meanwhile belongs to the dialog: ending the
  // saver under it would pull the window from beneath its caller.
  m_bAsking = true;
  const int result = dlg.DoModal();
  m_bAsking = false;
  return result;
}

void CSaverWnd::ReportUnstoredSetting() {
  ShowMouseCursor();
  host().dialogs().MessageBox({}, kUnstoredMessage, std::string(kSaverCaption), platform::MessageButtons::Ok,
                              platform::MessageIcon::Error);
  HideCursorInSaverMode();
}

void CSaverWnd::DoCommand(int id) {
  platform::Window* w = window();
  if (w == nullptr) return;
  switch (id) {
    case kIdmFeed:
      Feed();
      break;
    case kIdmAllHungry:
      MakeAllHungry();
      HideCursorInSaverMode();
      break;
    case kIdmSatiety:
      HideCursorInSaverMode();  // the item only informs
      break;
    case kIdmLight: {
      SwitchLight();
      // The other monitors' tanks take the same light.
      const std::int32_t on = m_bLightOn;
      ForEachInGroup([on](CSaverWnd& s) {
        if (s.m_bLightOn != on) s.SwitchLight();
      });
      break;
    }
    case kIdmSaverMode:
      ForEachInGroup([](CSaverWnd& s) {
        s.EnterSaverMode();
        s.ArmBlackOut();
      });
      break;
    case kIdmWallpaperMode:
      ForEachInGroup([](CSaverWnd& s) {
        s.EnterWallpaperMode();
        s.ArmBlackOut();
      });
      break;
    case kIdmMinimize:
      ForEachInGroup([](CSaverWnd& s) { s.Minimize(); });
      break;
    case kIdmSettings:
      ChangeSettings();
      break;
    case kIdmLightTimes:
      SetLightTimes();
      break;
    case kIdmDrawingTime: {
      HideCursorInSaverMode();
      const int on = DrawingTime != 0 ? 0 : 1;
      ForEachInGroup([on](CSaverWnd& s) { s.SetDrawingTime(on); });
      if (!WriteDrawingTime(host().store(), on)) ReportUnstoredSetting();
      break;
    }
    case kIdmEndSaver:
      // The menu opened only after the password passed.
      w->Post(kMsgClose);
      break;
    default:
      break;
  }
}

// ---- the commands ---------------------------------------------------------------------

void CSaverWnd::Feed() {
  HideCursorInSaverMode();
  if (!m_pFoodImage) return;
  const platform::Size size = window() != nullptr ? window()->ClientSize() : platform::Size{};
  if (m_bFeeding == 0) {
    for (int i = 0; i < kPelletsPerFeeding; ++i) {
      if (m_pFood[i]) m_pFood[i]->m_nState = CFoodPellet::kFree;
    }
  }
  m_bFeeding = 1;
  const platform::Point screen = host().windows().CursorPosition();
  int x = screen.x - origin().x;
  const int right = size.w - m_pFoodImage->GetWidth() / 2;
  const int bottom = size.h - static_cast<int>(std::llabs(std::int64_t{m_pFoodImage->GetHeight()}));
  if (x < kFeedHalfSpread) x = kFeedHalfSpread;
  if (std::int64_t{x} + (kFeedHalfSpread - 1) > right) x = right - kFeedHalfSpread;
  // Pellets still sinking from an earlier feeding go on sinking.
  for (int i = 0; i < kPelletsPerFeeding; ++i) {
    CFoodPellet* p = m_pFood[i].get();
    if (p == nullptr || p->m_nState != CFoodPellet::kFree) continue;
    const int px = x + kFeedHalfSpread - RandBelow(random(), 2 * kFeedHalfSpread);
    const int py = RandBelow(random(), kFeedDepth);
    p->Drop(px, py, right, bottom);
  }
}

void CSaverWnd::MakeAllHungry() {
  for (auto& fish : m_pFish) {
    if (fish) fish->m_nSatiety = 0;
  }
}

void CSaverWnd::SwitchLight() {
  platform::Window* w = window();
  if (w == nullptr) return;
  m_bLightOn = m_bLightOn != 0 ? 0 : 1;
  RebuildStillTank();
  FrameFromStillTank(m_bBlackedOut == 0);
  ScatterBubbles(BubbleNo);
  HideCursorInSaverMode();
}

void CSaverWnd::SetDrawingTime(int on) {
  DrawingTime = on != 0 ? 1 : 0;
  platform::Window* w = window();
  if (DrawingTime == 0 && w != nullptr) EraseDrawingTime(*w);
}

// ---- the settings --------------------------------------------------------------------------

void CSaverWnd::ChangeSettings() {
  // Every tank stands still, falls silent and steps back behind the dialog.
  ForEachInGroup([](CSaverWnd& s) {
    platform::Window* w = s.window();
    if (w == nullptr) return;
    w->KillTimer(kTimerFrame);
    w->KillTimer(kTimerBlackOut);
    if (s.BGM != 0) s.SetMusic(false);
    s.SetTankSound(false);
    w->SetZOrder(platform::ZOrder::Bottom);
    w->SetZOrder(platform::ZOrder::NotTopmost);
  });
  CSettingsDlg dlg(host(), &program());
  dlg.LoadSettings();
  const int result = RunDialog(dlg);
  ForEachInGroup([](CSaverWnd& s) { s.RestoreMode(); });
  bool stored = false;
  if (result == platform::kIdOk) {
    // Settings that did not reach the store are never taken as saved.
    while (!(stored = dlg.SaveSettings())) {
      ShowMouseCursor();
      const int again = host().dialogs().MessageBox({}, kSettingsUnstoredMessage, kSettingsDialogCaption,
                                                    platform::MessageButtons::RetryCancel,
                                                    platform::MessageIcon::Error);
      HideCursorInSaverMode();
      if (again != platform::kIdRetry) break;
    }
  }
  ForEachInGroup([stored](CSaverWnd& s) { s.TakeSettings(stored); });
}

void CSaverWnd::TakeSettings(bool changed) {
  platform::Window* w = window();
  if (w == nullptr) return;
  const bool wallpaper = m_bSaverMode == 0;
  if (changed) {
    ReadWindowSettings();
    if (WallPaperType == kBackDesktop) WallPaperType = kBackSnapshot;
    if (BackgroundPowerSave != 0 && wallpaper) {
      m_bSavedWeedSway = YureruMizukusa;
      m_bSavedAeration = Airation;
      YureruMizukusa = 0;
      Airation = 0;
    }
    // Waking from a black-out restarts the timers and shows the new tank.
    m_bBlackedOut = 1;
    const std::int32_t sound = Sound;
    if (wallpaper && BackgroundSoundOff != 0) Sound = 0;
    LoadScene();
    WakeUp();
    Sound = sound;
  }
  if (!(m_bSaverMode == 0 && BackgroundSoundOff != 0)) {
    if (Sound != 0) SetTankSound(true);
    if (BGM != 0) {
      SetMusic(true);
      PlayMusic();
    }
  }
  w->SetTimer(kTimerFrame, Interval);
}

// ---- the light by the hour ---------------------------------------------------------------

void CSaverWnd::SetLightTimes() {
  // The tanks stand still while the hours are asked for.
  ForEachInGroup([](CSaverWnd& s) {
    if (platform::Window* w = s.window()) w->KillTimer(kTimerFrame);
  });
  CLightDlg dlg(host());
  dlg.m_nOnHour = LightOn == -1 ? kDefaultLightOn : LightOn;
  dlg.m_nOffHour = LightOn == -1 ? kDefaultLightOff : LightOff;
  const int result = RunDialog(dlg);
  if (result == platform::kIdOk) {
    // Equal hours leave the light to the hand alone.
    const bool by_hand = dlg.m_nOnHour == dlg.m_nOffHour;
    const std::int32_t on = by_hand ? -1 : dlg.m_nOnHour;
    const std::int32_t off = by_hand ? -1 : dlg.m_nOffHour;
    ForEachInGroup([on, off](CSaverWnd& s) {
      s.LightOn = on;
      s.LightOff = off;
    });
    if (!WriteLightHours(host().store(), on, off)) ReportUnstoredSetting();
  }
  HideCursorInSaverMode();
  ForEachInGroup([](CSaverWnd& s) {
    if (platform::Window* w = s.window()) w->SetTimer(kTimerFrame, s.Interval);
  });
}

void CSaverWnd::CheckLightTimes() {
  if (LightOn == -1) return;
  // "yy/mm/dd HH:MM:SS": the hour follows the first blank.
  const std::string stamp = NowStamp(host().clock());
  if (stamp.size() < 11) return;
  const int hour = (stamp[9] - '0') * 10 + (stamp[10] - '0');
  if (hour == LightOn) {
    if (m_bLightOn == 0) SwitchLight();
  } else if (hour == LightOff) {
    if (m_bLightOn != 0) SwitchLight();
  }
}

}  // namespace rw
