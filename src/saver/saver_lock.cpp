// The locked saver: the keyboard and the pointer held while the tank
// covers the screen with a password to end it, and the keyboard taken back
// from a window that opened over the saver.
#include <algorithm>
#include <string>

#include "saver/saver.h"

namespace rw {

namespace {

constexpr char kLockFailedText[] =
    "画面をロックできませんでした。ほかのプログラムがキーボードかマウスを使っています。\n"
    "スクリーンセーバーを終了します。";

}  // namespace

bool CSaverWnd::LockApplies() const {
  return window() != nullptr && m_bSaverMode == 1 && m_bMinimized == 0 && !PassWord.empty() &&
         !window()->IsMinimized();
}

void CSaverWnd::HoldLock() {
  if (m_pGroup && m_pGroup->Leader() != nullptr && m_pGroup->Leader() != this) {
    m_pGroup->Leader()->HoldLock();
    return;
  }
  platform::Window* w = window();
  if (w == nullptr || !LockApplies() || Busy()) return;
  if (w->GrabInput(true)) {
    m_bLocked = true;
    w->KillTimer(kTimerLock);
    m_nLockTries = 0;
    return;
  }
  // Someone else holds them for now (a menu of another program, a key
  // held down in a shortcut): ask again for a while.
  m_bLocked = false;
  if (m_nLockTries == 0) w->SetTimer(kTimerLock, kLockRetryMs);
  m_nLockTries = std::max(m_nLockTries, 1);
}

void CSaverWnd::ReleaseLock() {
  if (m_pGroup && m_pGroup->Leader() != nullptr && m_pGroup->Leader() != this) {
    m_pGroup->Leader()->ReleaseLock();
    return;
  }
  platform::Window* w = window();
  if (w == nullptr) return;
  w->KillTimer(kTimerLock);
  m_nLockTries = 0;
  if (!m_bLocked) return;
  m_bLocked = false;
  w->GrabInput(false);
}

void CSaverWnd::OnLockTimer(platform::Window& w) {
  if (!LockApplies()) {
    w.KillTimer(kTimerLock);
    m_nLockTries = 0;
    return;
  }
  if (Busy()) return;  // our own dialog has them; the question decides
  if (w.GrabInput(true)) {
    m_bLocked = true;
    w.KillTimer(kTimerLock);
    m_nLockTries = 0;
    return;
  }
  if (++m_nLockTries * kLockRetryMs >= kLockWaitMs) LockFailed(w);
}

void CSaverWnd::LockFailed(platform::Window& w) {
  w.KillTimer(kTimerLock);
  m_nLockTries = 0;
  // Input on the tank waits for the box, as for the password question.
  m_bAsking = true;
  ShowMouseCursor();
  host().dialogs().MessageBox({}, kLockFailedText, std::string(kSaverCaption), platform::MessageButtons::Ok,
                              platform::MessageIcon::Error);
  m_bAsking = false;
  if (m_pGroup) {
    m_pGroup->SetExitCode(1);
  } else {
    m_nExitCode = 1;
  }
  w.Post(kMsgClose);
}

void CSaverWnd::RetakeFront(platform::Window& w) {
  w.KillTimer(kTimerRetake);
  if (m_bSaverMode != 1 || m_bMinimized != 0 || w.IsMinimized() || Busy()) return;
  // Focus moved between our own windows (a dialog, another monitor's tank).
  if (!host().windows().ProgramHasNoActiveWindow()) return;
  w.SetZOrder(platform::ZOrder::Topmost);
  w.BringToFront();
  HoldLock();
}

}  // namespace rw
