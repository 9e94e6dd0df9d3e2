// What reaches the full-screen saver from the desktop: input that may end
// it (after the password), system commands, timers, showing, activation,
// painting and the end of the window.
#include "saver/saver.h"

#include <utility>

#include "settings/settings.h"

namespace rw {

namespace {

constexpr platform::Point kNoPosition{-1, -1};

// Low bits of a system command carry extra information; the desktop's own
// handling ignores them, so a close or screen-save request with some of them
// set is still that request.
constexpr int CommandOf(int command) { return command & 0xFFF0; }

}  // namespace

bool CSaverWnd::CheckPassword() {
  m_ptLastMouse = kNoPosition;
  if (PassWord.empty() || m_bSaverMode == 0) return true;
  ShowMouseCursor();
  // The prompt needs the keyboard the lock holds.
  ReleaseLock();
  CPasswordDlg dlg(host());
  m_bAsking = true;
  const int result = dlg.DoModal();
  m_bAsking = false;
  KillImeWindow();
  HideMouseCursor();
  HoldLock();
  return result == platform::kIdOk && VerifyPassword(dlg.m_strPassword, PassWord);
}

// ---- ending rules -------------------------------------------------------------------

void CSaverWnd::EndByMouseMove(platform::Window& w, platform::Point pt) {
  // The first position after start, a password question or a wake-up is
  // only taken note of: the desktop reports the pointer where it stands.
  if (!(m_ptLastMouse == kNoPosition) && !(pt == m_ptLastMouse)) {
    if (IgnoreMouse != 0) {
      WakeUpGroup();
    } else if (CheckPassword()) {
      w.Post(kMsgClose);
    }
  }
  m_ptLastMouse = pt;
  ArmBlackOut();
}

void CSaverWnd::EndByKeyOrButton(platform::Window& w) {
  if (!CheckPassword()) return;
  if (IgnoreMouse != 0 && LeftClickMode != 0) {
    ForEachInGroup([](CSaverWnd& s) { s.EnterWallpaperMode(); });
    return;
  }
  WakeUp();
  w.Post(kMsgClose);
}

void CSaverWnd::EndByRightButton(platform::Window& w, platform::Point pt) {
  WakeUpGroup();
  if (IgnoreMouse == 0) {
    if (CheckPassword()) {
      WakeUp();
      w.Post(kMsgClose);
    }
  } else if (CheckPassword()) {
    ReleaseLock();  // the menu needs the pointer and the keyboard
    ShowContextMenu(pt);
    HoldLock();
  }
}

void CSaverWnd::OnMouseMove(platform::Window& w, platform::Point pt) {
  // Input that reaches the tank while its password question is open is the
  // question's business, not a second question.
  if (Busy()) return;
  EndByMouseMove(w, pt);
}

void CSaverWnd::OnKeyDown(platform::Window& w, int /*key*/) {
  if (Busy()) return;
  EndByKeyOrButton(w);
}

void CSaverWnd::OnButtonDown(platform::Window& w, platform::MouseButton button, platform::Point pt) {
  if (Busy()) return;
  if (button == platform::MouseButton::Right) {
    EndByRightButton(w, pt);
  } else {
    EndByKeyOrButton(w);
  }
}

// ---- the desktop's requests -----------------------------------------------------------

void CSaverWnd::OnSysCommand(platform::Window& w, int command) {
  const int what = CommandOf(command);
  if (!w.IsMinimized() && what == platform::kScScreenSave) {
    // The desktop's own screen-saver time-out: a tank in wallpaper mode
    // comes forward as the screen saver.
    if (m_bBlackedOut != 0) {
      BlackOut();
    } else {
      EnterSaverMode();
      ArmBlackOut();
    }
  }
  // A close request would end the saver without the password.
  if (what == platform::kScScreenSave || what == platform::kScClose) return;
  w.DefaultSysCommand(command);
}

void CSaverWnd::OnTimer(platform::Window& w, int id) {
  if (id == kTimerLock) {
    OnLockTimer(w);
    return;
  }
  if (id == kTimerRetake) {
    RetakeFront(w);
    return;
  }
  if (id == kTimerBlackOut) {
    BlackOut();
  } else if (id == kTimerTwoMinutes) {
    HungerTick();
    CheckLightTimes();
  }
  CAquaWnd::OnTimer(w, id);
}

void CSaverWnd::OnShow(platform::Window& w, bool shown) {
  CAquaWnd::OnShow(w, shown);
  KillImeWindow();
  if (shown) HoldLock();
  const bool quiet_wallpaper = m_bSaverMode == 0 && BackgroundSoundOff != 0;
  if (!quiet_wallpaper && BGM != 0) {
    SetMusic(true);
    PlayMusic();
  }
}

void CSaverWnd::OnActivate(platform::Window& w, platform::Activation how, bool minimized) {
  CAquaWnd::OnActivate(w, how, minimized);
  // Another program's window took the keyboard: in saver mode the tank
  // comes back over it (it would stay hidden, keys going blind into it).
  if (how == platform::Activation::Inactive && !minimized && m_bSaverMode == 1 && m_bMinimized == 0) {
    w.SetTimer(kTimerRetake, kRetakeMs);
  }
  if (m_bMinimized == 0 || how == platform::Activation::Inactive) return;
  // Back from the taskbar: out of saver mode until a command or the
  // desktop's screen-saver request asks for it.
  m_ptLastMouse = kNoPosition;
  if (DataChangeTime != 0) w.SetTimer(kTimerDataChange, DataChangeTime);
  ArmBlackOut();
  m_bMinimized = 0;
}

void CSaverWnd::OnPaint(platform::Window& w) {
  if (m_bBlackedOut != 0) {
    gfx::Surface& canvas = w.canvas();
    gfx::Fill(canvas, canvas.bounds(), 0x000000);
    w.Invalidate(canvas.bounds());
    return;
  }
  ShowFrame(w);
}

void CSaverWnd::OnMessage(platform::Window& w, int msg, std::intptr_t wp, std::intptr_t lp) {
  if (msg == kMsgClose) {
    // The object may be gone once the window is (it deletes itself).
    if (m_pGroup) {
      const std::shared_ptr<SaverGroup> group = m_pGroup;
      group->EndAll(w);
      return;
    }
    w.Destroy();
    return;
  }
  CAquaWnd::OnMessage(w, msg, wp, lp);
}

void CSaverWnd::OnDestroy(platform::Window& w) {
  // The saver's window is the program's: its end is the program's end (the
  // group's last window's, with several).
  ReleaseInstance();
  m_bLocked = false;  // the lock goes with the window
  if (m_pGroup) {
    std::exchange(m_pGroup, nullptr)->Leave(*this);
  } else {
    host().loop().Quit(m_nExitCode);
  }
  CAquaWnd::OnDestroy(w);
}

}  // namespace rw
