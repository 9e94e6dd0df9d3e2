// A full-screen saver on the headless host, swimming the bundled default
// tank, with settings put straight into the host's memory store.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/app.h"
#include "res/res.h"
#include "platform/headless/headless.h"
#include "saver/saver.h"

namespace savertest {

namespace hl = rw::headless;
namespace pf = rw::platform;

inline const std::string kTanks = std::string(REEFWICK_SHARE_DIR) + "/tanks";

// The saver's right button with the mouse ignored opens the context menu;
// this one remembers where, and opens it only when asked to.
class MenuRecordingSaver final : public rw::CSaverWnd {
 public:
  using rw::CSaverWnd::CSaverWnd;
  std::vector<pf::Point> menus;
  bool open_menus = false;

 protected:
  void ShowContextMenu(pf::Point pt) override {
    menus.push_back(pt);
    if (open_menus) rw::CSaverWnd::ShowContextMenu(pt);
  }
};

inline bool Logged(const hl::HeadlessWindow& w, const std::string& entry) {
  return std::find(w.log().begin(), w.log().end(), entry) != w.log().end();
}

// All pixels of the surface are c.
inline bool AllOf(const rw::gfx::Surface& s, rw::gfx::Pixel c) {
  for (int y = 0; y < s.height(); ++y) {
    for (int x = 0; x < s.width(); ++x) {
      if (s.at(x, y) != c) return false;
    }
  }
  return true;
}

class SaverTest : public ::testing::Test {
 protected:
  // The shared drawing-time ring outlives the host's windows.
  rw::AquaProgram program;
  hl::HeadlessHost host;
  // Self-deleting: valid only while win is alive.
  MenuRecordingSaver* saver = nullptr;
  hl::HeadlessWindow* win = nullptr;
  // Whether the right button opens the real menu.
  bool open_menus = false;

  SaverTest() {
    host.files().SetTankDirectory(kTanks);
    host.windows().SetScreenSize({640, 480});
  }

  void Set(const std::string& name, const std::string& value) {
    host.memory_store().Put(rw::kSettingsKeyPath, name, value);
  }
  void SetDesktop(const std::string& name, const std::string& value) {
    host.memory_store().Put(rw::kDesktopKeyPath, name, value);
  }
  // A saver password that the host's switch makes count.
  void UsePassword(const std::string& stored) {
    Set("PassWord", stored);
    SetDesktop(std::string(rw::kScreenSaveUsePassword), "1");
  }

  // The host powers the monitor down this long after the saver starts, and
  // the black-out comes no later than that.
  void BlackOutAfterSeconds(int seconds) {
    SetDesktop(std::string(rw::kScreenSaveLowPowerActive), "1");
    SetDesktop(std::string(rw::kScreenSaveTimeOut), "60");
    SetDesktop(std::string(rw::kScreenSaveLowPowerTimeOut), std::to_string(60 + seconds));
  }

  // As start-up makes it: full screen, captioned, scene loaded, shown.
  void Start() {
    saver = new MenuRecordingSaver(host, &program);
    saver->open_menus = open_menus;
    ASSERT_TRUE(saver->CreateFullScreen());
    saver->window()->SetTitle(std::string(rw::kSaverCaption));
    ASSERT_TRUE(saver->LoadScene());
    win = host.windows().Of(*saver->window());
    ASSERT_NE(win, nullptr);
    host.RunUntilIdle();
  }

  bool Ended() const { return win->destroyed(); }

  void Move(pf::Point p) { ASSERT_TRUE(host.MoveMouse(*win, p)); }
  void Key(int key = 'A') { ASSERT_TRUE(host.PressKey(*win, key)); }
  void Click(pf::MouseButton b, pf::Point p = {10, 10}) { ASSERT_TRUE(host.PressButton(*win, b, p)); }

  // The password dialog is answered with text (and OK).
  void AnswerPassword(const std::string& text) {
    host.PushDialogScript([text](hl::ModalDialog& d) {
      d.SetText(rw::kIdcPasswordEdit, text);
      d.Click(pf::kIdOk);
    });
  }
  std::size_t PasswordQuestions() {
    std::size_t n = 0;
    for (const hl::DialogRun& r : host.dialogs().runs()) n += r.template_id == rw::kIddPassword ? 1 : 0;
    return n;
  }
};

}  // namespace savertest
