// The full-screen saver's modes: saver mode, wallpaper mode, minimised, and
// the black-out as a sub-state of saver mode.
#include "saver/saver.h"

#include <utility>

#include "settings/settings.h"

namespace rw {

CSaverWnd::CSaverWnd(platform::Host& host, AquaProgram* program, bool bAutoDelete)
    : CAquaWnd(host, bAutoDelete, program) {}

CSaverWnd::~CSaverWnd() {
  // The member is emptied first, and the temporary keeps the group alive until Forget returns,
  // even when this tank held the last reference to it.
  if (m_pGroup) std::exchange(m_pGroup, nullptr)->Forget(*this);
  ReleaseInstance();
}

bool CSaverWnd::CreateFullScreen() {
  const platform::Size screen = host().windows().ScreenSize();
  return CreateFullScreen({0, 0, screen.w, screen.h});
}

void CSaverWnd::JoinGroup(const std::shared_ptr<SaverGroup>& group) {
  // A tank joins at most one group, and only once its window exists; any other call leaves things
  // as they are.
  if (!group || m_pGroup || window() == nullptr) return;
  m_pGroup = group;
  group->Add(*this);
}

bool CSaverWnd::CreateFullScreen(const platform::Rect& monitor) {
  platform::WindowSpec ws;
  ws.rect = monitor;
  ws.topmost = true;
  ws.popup = true;
  ws.visible = true;
  if (!Create(ws)) return false;
  if (m_nBlackOutMs != 0) window()->SetTimer(kTimerBlackOut, m_nBlackOutMs);
  return true;
}

// Sound, weed sway and aeration are brought back only when m_bSaverMode is still 0, so the flag is
// set after that block. Called again in saver mode, this just renews the window order, the hidden
// cursor and the lock.
void CSaverWnd::EnterSaverMode() {
  platform::Window* w = window();
  if (w == nullptr) return;
  w->SetZOrder(platform::ZOrder::Topmost);
  w->BringToFront();
  if (m_bSaverMode == 0) {
    if (BackgroundSoundOff != 0) {
      SetTankSound(Sound != 0);
      if (BGM != 0) {
        SetMusic(true);
        PlayMusic();
      }
    }
    if (BackgroundPowerSave != 0) {
      YureruMizukusa = m_bSavedWeedSway;
      Airation = m_bSavedAeration;
      if (YureruMizukusa != 0 || Airation != 0) LoadScene();
    }
  }
  m_bSaverMode = 1;
  HideMouseCursor();
  HoldLock();
}

void CSaverWnd::EnterWallpaperMode() {
  platform::Window* w = window();
  if (w == nullptr) return;
  ReleaseLock();  // the other windows are the user's again
  w->SetZOrder(platform::ZOrder::Bottom);
  // Only the change from saver mode saves the two values. A second call would otherwise save the
  // zeros written below and lose the user's choice.
  if (m_bSaverMode == 1) {
    if (BackgroundPowerSave != 0) {
      m_bSavedWeedSway = YureruMizukusa;
      m_bSavedAeration = Airation;
      // Taken before the zeros go in, so a tank that showed neither is spared the reload.
      const bool either = YureruMizukusa != 0 || Airation != 0;
      YureruMizukusa = 0;
      Airation = 0;
      if (either) LoadScene();
    }
    if (BackgroundSoundOff != 0) {
      SetTankSound(false);
      if (BGM != 0) SetMusic(false);
    }
  }
  m_bSaverMode = 0;
  ShowMouseCursor();
  w->KillTimer(kTimerBlackOut);
}

// Enters the mode the flag already names, so the blocks for a change of mode are skipped: window
// order, cursor, lock and black-out timer are renewed, while sound is left to the caller, as
// TakeSettings does.
void CSaverWnd::RestoreMode() {
  if (m_bSaverMode == 1) {
    EnterSaverMode();
  } else {
    EnterWallpaperMode();
  }
  ArmBlackOut();
}

void CSaverWnd::Minimize() {
  platform::Window* w = window();
  if (w == nullptr) return;
  ReleaseLock();
  w->Minimize();
  w->KillTimer(kTimerBlackOut);
  w->KillTimer(kTimerDataChange);
  if (BackgroundSoundOff != 0) {
    SetTankSound(false);
    if (BGM != 0) SetMusic(false);
  }
  ShowMouseCursor();
  // The tank without fish, so a restore shows no stale fish before the next frame.
  if (m_pFrameDC && m_pBackDC) {
    FrameFromStillTank(false);
    m_bFrameWithoutFish = true;
  }
  // With the flag at 0, ArmBlackOut keeps the black-out timer off while the window is minimised.
  m_bSaverMode = 0;
  m_bFeeding = 0;
  m_bMinimized = 1;
  ScatterBubbles(BubbleNo);
}

// Can follow any change of state: the timer is set only with a delay, in saver mode and with the
// tank showing, and is killed in every other case.
void CSaverWnd::ArmBlackOut() {
  platform::Window* w = window();
  if (w == nullptr) return;
  if (m_nBlackOutMs != 0 && m_bBlackedOut == 0 && m_bSaverMode == 1) {
    w->SetTimer(kTimerBlackOut, m_nBlackOutMs);
  } else {
    w->KillTimer(kTimerBlackOut);
  }
}

void CSaverWnd::BlackOut() {
  platform::Window* w = window();
  if (w == nullptr) return;
  m_bBlackedOut = 1;
  w->KillTimer(kTimerBlackOut);
  w->KillTimer(kTimerFrame);
  w->KillTimer(kTimerDataChange);
  if (BGM != 0) SetMusic(false);
  SetTankSound(false);
  // The frame keeps the tank while the canvas shows black.
  KeepFrameApart(true);
  gfx::Surface& canvas = w->canvas();
  gfx::Fill(canvas, canvas.bounds(), 0x000000);
  w->Invalidate(canvas.bounds());
}

void CSaverWnd::WakeUp() {
  ArmBlackOut();
  // A tank that is not black needs no restart. TakeSettings sets the flag itself to get past this
  // test.
  if (m_bBlackedOut == 0) return;
  platform::Window* w = window();
  if (w == nullptr) return;
  m_bBlackedOut = 0;
  m_ptLastMouse = {-1, -1};
  // In wallpaper mode with BackgroundSoundOff set, the tank wakes silently.
  if ((m_bSaverMode == 1 || BackgroundSoundOff == 0) && Sound != 0) SetTankSound(true);
  w->SetTimer(kTimerFrame, Interval);
  if (DataChangeTime != 0) w->SetTimer(kTimerDataChange, DataChangeTime);
  KeepFrameApart(false);
  ShowFrame(*w);
}

void CSaverWnd::WakeUpGroup() {
  ForEachInGroup([](CSaverWnd& s) { s.WakeUp(); });
}

void CSaverWnd::ShowFrame(platform::Window& w) { ShowWholeFrame(w); }

// One step per fish and tick, stopping at 0. SatietyText halves the average, so two ticks cost one
// percent: fish all at 200 show 100%, at 198 they show 99%.
void CSaverWnd::HungerTick() {
  for (auto& fish : m_pFish) {
    if (fish && fish->m_nSatiety > 0) --fish->m_nSatiety;
  }
}

bool CSaverWnd::ClaimSingleInstance() {
  if (m_bHoldsInstance) return true;
  // The callback holds this, so the name has to be released before the window object goes; the
  // destructor sees to it.
  m_bHoldsInstance = host().instance().Claim(kSaverInstanceName, [this] { ComeForward(); });
  return m_bHoldsInstance;
}

void CSaverWnd::ReleaseInstance() {
  if (!m_bHoldsInstance) return;
  m_bHoldsInstance = false;
  host().instance().Release(kSaverInstanceName);
}

void CSaverWnd::ComeForward() {
  // The password question stays over the tank until it is answered.
  if (Busy()) return;
  platform::Window* w = window();
  if (w != nullptr && !w->IsMinimized()) w->BringToFront();
}

void CSaverWnd::PlayMusic() { m_BgmPlayer.Play(); }

}  // namespace rw
