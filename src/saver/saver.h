// CSaverWnd: the window of the running screen saver. It is an aquarium
// window (scene, frames, frame timer) that covers the whole screen and adds
// what a screen saver needs: which input ends it (after the saver password),
// the black-out after a while without input, and the step back into
// wallpaper mode (the tank swimming at the bottom of the window stack) or
// into a minimised window.
//
//   auto* saver = new rw::CSaverWnd(host, &program);   // deletes itself with its window
//   if (saver->CreateFullScreen()) { saver->window()->SetTitle(rw::kSaverCaption); saver->LoadScene(); }
//
// Destroying the window ends the program's loop (exit code 0). On a desktop
// with several monitors there is one such window per monitor, joined in a
// SaverGroup: when one of them ends, all end, and the loop ends after the
// last.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "aquarium/aquarium.h"
#include "platform/platform.h"
// The settings dialog (opened at start-up and from the context menu).
#include "saver/settings_dlg.h"

namespace rw {

// The caption of the full-screen window: what a second start looks for.
inline constexpr std::string_view kSaverCaption = "YM's Reefwick Aquarium";
// The per-user rendezvous name of the running full-screen saver.
inline constexpr std::string_view kSaverInstanceName = "saver";
// The close message, numbered as the classic desktop numbers it: posted by
// whoever has decided that the saver ends (the password already passed).
inline constexpr int kMsgClose = 0x0010;
// The saver window's own timers, far from the tank's: the lock's retries,
// and taking the keyboard back.
inline constexpr int kTimerLock = 0x4C4B;
inline constexpr int kTimerRetake = 0x5254;

class CSaverWnd;

// The full-screen windows of one saver run, one per monitor. Whichever of
// them decides to end (its own password already passed) ends them all; the
// program's loop ends once the last window is gone. A member's window that
// goes away by other means ends the rest too, as a lone saver window's end
// is the program's end.
class SaverGroup : public std::enable_shared_from_this<SaverGroup> {
 public:
  explicit SaverGroup(platform::Host& host) : m_host(host) {}
  SaverGroup(const SaverGroup&) = delete;
  SaverGroup& operator=(const SaverGroup&) = delete;

  // A saver whose window stands joins (CSaverWnd::JoinGroup does this).
  void Add(CSaverWnd& saver);
  // Destroys every member's window, sender's last (its handler is running).
  void EndAll(platform::Window& sender);
  // A member's window is going: the loop ends after the last one.
  void Leave(CSaverWnd& saver);
  // The member goes without a say in the run (its object is being deleted).
  void Forget(CSaverWnd& saver);
  // Some member's password question is open: input elsewhere waits for it.
  bool Asking() const;
  std::size_t size() const { return m_members.size(); }
  // The member that holds the lock for all (the first monitor's).
  CSaverWnd* Leader() const { return m_members.empty() ? nullptr : m_members.front(); }
  // The status the program ends with once the last member is gone.
  void SetExitCode(int code) { m_nExitCode = code; }
  // The members, in the order they joined.
  const std::vector<CSaverWnd*>& members() const { return m_members; }

 private:
  platform::Host& m_host;
  std::vector<CSaverWnd*> m_members;
  bool m_bEnding = false;
  int m_nExitCode = 0;
};

class CSaverWnd : public CAquaWnd {
 public:
  // Reads the settings like every tank. With bAutoDelete the object deletes
  // itself when its window is destroyed (it must then be made with new).
  explicit CSaverWnd(platform::Host& host, AquaProgram* program = nullptr, bool bAutoDelete = true);
  ~CSaverWnd() override;

  // ---- state (set at construction) -----------------------------------------
  std::int32_t m_bSaverMode = 1;      // 1 saver mode; 0 wallpaper mode or minimised
  std::int32_t m_bMinimized = 0;      // set by Minimize, cleared by the next activation
  std::int32_t m_bBlackedOut = 0;
  std::int32_t m_bSavedWeedSway = 0;  // YureruMizukusa set aside by wallpaper power save
  std::int32_t m_bSavedAeration = 0;  // Airation set aside by wallpaper power save

  // ---- operations -------------------------------------------------------------
  // A topmost popup over the whole screen; the black-out timer is armed.
  // false when the window could not be made.
  bool CreateFullScreen();
  // The same over one monitor's rectangle (a full-scale tank there).
  bool CreateFullScreen(const platform::Rect& monitor);
  // Ends and goes with the other windows of group (after CreateFullScreen).
  void JoinGroup(const std::shared_ptr<SaverGroup>& group);
  SaverGroup* group() const { return m_pGroup.get(); }
  bool asking() const { return m_bAsking; }
  // true when the saver may end: no password applies (none set, the host's
  // switch off, or wallpaper mode), or the password asked for was entered.
  // The recorded mouse position is forgotten either way.
  bool CheckPassword();
  // Topmost and active, cursor hidden; coming from wallpaper mode the sounds
  // and power-saved effects come back.
  void EnterSaverMode();
  // At the bottom of the window stack, cursor shown, no black-out; with the
  // wallpaper savings on, weed sway, bubbles and sounds stop.
  void EnterWallpaperMode();
  // The current mode once more, then ArmBlackOut.
  void RestoreMode();
  // Minimised: the fish go on swimming unseen; no black-out, no data change.
  void Minimize();
  // (Re)starts the black-out timer in saver mode unless blacked out already
  // or the delay is 0; otherwise stops it.
  void ArmBlackOut();
  // Black screen; frame and data-change timers, music and tank sound stop
  // (hunger and timed lighting go on).
  void BlackOut();
  // Re-arms the black-out; after a black-out brings back the picture, the
  // timers and the tank sound (not the music).
  void WakeUp();
  // Our hosts give a window no input-method window of its own that could be
  // left standing over the tank, so there is nothing to remove.
  void KillImeWindow() {}

  // ---- the lock ------------------------------------------------------------------
  // In saver mode with a password, the tank holds the keyboard and the
  // pointer, so that neither the desktop's shortcuts nor another window can
  // get past it; our own dialogs get them back while they run, and
  // wallpaper mode or a minimised tank holds nothing. When they cannot be
  // had within kLockWaitMs, the saver says so in a message box and ends
  // (status 1) rather than show a tank that looks locked but is not. With
  // several monitors the group's leader holds the lock for all.
  void HoldLock();
  void ReleaseLock();
  bool locked() const { return m_bLocked; }
  static constexpr int kLockWaitMs = 5000;
  static constexpr int kLockRetryMs = 250;
  // After the tank lost the keyboard to another program's window in saver
  // mode, it comes back over it and takes the keyboard again this late.
  static constexpr int kRetakeMs = 300;
  // ---- the context menu's commands ----------------------------------------------
  // The tank menu as it shows now: the popup of menu 139 with its marks and
  // the fish's satiety.
  platform::Menu MakeContextMenu() const;
  // The satiety item's text: the fish's average satiety, halved, as a
  // percentage ("--%" with no fish in the tank).
  std::string SatietyText() const;
  // Food under the cursor: the free pellets of the first 30 are dropped.
  void Feed();
  // Every fish's satiety to 0.
  void MakeAllHungry();
  // The light switched over: the still tank drawn anew for it, fish, food
  // and bubbles gone until the next frame, the bubbles scattered anew.
  void SwitchLight();
  // The settings dialog, once for all tanks: they stand still and silent
  // behind it; after OK the values are stored and every tank reads them and
  // loads its scene again; either way sound, music and frames start again.
  void ChangeSettings();
  // Asks for the hours of the light (8 and 21 proposed when it is switched
  // by hand) and stores them at once; equal hours mean by hand only. The
  // tanks stand still meanwhile.
  void SetLightTimes();
  // The drawing-time figure on or off (stored at once); off wipes its corner.
  void SetDrawingTime(int on);
  // What the full-screen saver does on each menu command (OnCommand).
  void DoCommand(int id);

  // ---- one full-screen saver per user ----------------------------------------
  // Holds kSaverInstanceName while the window lives; another start that
  // signals it brings this window to the front (unless it is minimised).
  // false when someone else holds the name, or no rendezvous can be made.
  bool ClaimSingleInstance();
  bool holds_instance() const { return m_bHoldsInstance; }
  // A second start asked for the saver: to the front unless minimised; the
  // mode stays as it is.
  void ComeForward();

  // ---- window events ------------------------------------------------------------
  void OnMouseMove(platform::Window& w, platform::Point pt) override;
  void OnKeyDown(platform::Window& w, int key) override;
  void OnButtonDown(platform::Window& w, platform::MouseButton button, platform::Point pt) override;
  void OnSysCommand(platform::Window& w, int command) override;
  void OnTimer(platform::Window& w, int id) override;
  void OnShow(platform::Window& w, bool shown) override;
  void OnActivate(platform::Window& w, platform::Activation how, bool minimized) override;
  void OnPaint(platform::Window& w) override;
  void OnMessage(platform::Window& w, int msg, std::intptr_t wp, std::intptr_t lp) override;
  void OnDestroy(platform::Window& w) override;
  void OnCommand(platform::Window& w, int id) override;

 protected:
  // The right button with the mouse ignored, after the password: the tank's
  // context menu at the pressed point (client coordinates); the chosen
  // command is carried out before this returns.
  virtual void ShowContextMenu(platform::Point pt);
  // Every two minutes, after the hunger tick: the light follows the hours
  // LightOn and LightOff, acting only during those two hours.
  virtual void CheckLightTimes();
  // Plays the opened music from its beginning.
  virtual void PlayMusic();

 private:
  // Ending rules: a mouse move (A), a key or the left or middle button (B),
  // the right button (C).
  void EndByMouseMove(platform::Window& w, platform::Point pt);
  void EndByKeyOrButton(platform::Window& w);
  void EndByRightButton(platform::Window& w, platform::Point pt);
  void HungerTick();
  // Each window of the group (this one alone without a group) in turn;
  // what the user does on one monitor's tank acts on the whole saver.
  template <class F>
  void ForEachInGroup(F&& f) {
    if (!m_pGroup) {
      f(*this);
      return;
    }
    const std::vector<CSaverWnd*> members = m_pGroup->members();
    for (CSaverWnd* m : members) f(*m);
  }
  void WakeUpGroup();
  // A command asks to have the cursor hidden again in saver mode.
  void HideCursorInSaverMode();
  // After the settings dialog: the stored settings read and the scene
  // loaded again when they changed; sounds and frames started again.
  void TakeSettings(bool changed);
  // A modal dialog of the menu's; input on the tanks waits for it.
  int RunDialog(CDialog& dlg);
  // Tells the user that a setting changed from the menu was not stored.
  void ReportUnstoredSetting();
  // The frame surface onto the window (clipped), all of it invalidated.
  void ShowFrame(platform::Window& w);
  void ReleaseInstance();

  // Another member's password question counts as this window's own.
  bool Busy() const { return m_bAsking || (m_pGroup && m_pGroup->Asking()); }

  bool LockApplies() const;
  void OnLockTimer(platform::Window& w);
  void LockFailed(platform::Window& w);
  void RetakeFront(platform::Window& w);

  bool m_bAsking = false;  // the password question (or a dialog of the menu's) is open
  bool m_bLocked = false;
  int m_nLockTries = 0;
  int m_nExitCode = 0;
  std::shared_ptr<SaverGroup> m_pGroup;
  bool m_bHoldsInstance = false;
};

}  // namespace rw
