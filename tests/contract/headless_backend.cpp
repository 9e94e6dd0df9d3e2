// The headless host in the contract: virtual time, and the user's hand
// through its scripts and answer queues.
#include "backends.h"
#include "platform/headless/headless.h"

namespace rw::test {

namespace {

// Forwards each user action straight to the headless ModalDialog, and waits by advancing its time
// instead of sleeping. HeadlessBackend queues scripts and answers in the host ahead of the modal
// call that uses them. The HeadlessUser a script receives lives on the stack of that one call, so
// an act must not keep a reference to it.
class HeadlessUser final : public DialogUser {
 public:
  explicit HeadlessUser(headless::ModalDialog& d) : d_(d) {}
  void Click(int id) override { d_.Click(id); }
  void PressEnter() override { d_.PressEnter(); }
  void PressEscape() override { d_.PressEscape(); }
  void CloseBox() override { d_.CloseBox(); }
  bool WaitUntilEnded(int limit_ms) override {
    // Looks at ended() before every 5 ms step, so it stops at most one step after the end. A limit
    // that is no multiple of 5 is rounded up: 12 advances 15 ms.
    for (int t = 0; t < limit_ms && !d_.ended(); t += 5) d_.Advance(5);
    return d_.ended();
  }
  bool Ended() const override { return d_.ended(); }

 private:
  headless::ModalDialog& d_;
};

class HeadlessBackend final : public Backend {
 public:
  platform::Host& host() override { return host_; }
  void Run(int ms) override { host_.Advance(ms); }
  bool CursorHidden(platform::Window& w) override { return !host_.windows().Of(w)->cursor_visible(); }

  void WhenDialogRuns(DialogAct act) override {
    host_.PushDialogScript([act = std::move(act)](headless::ModalDialog& d) {
      HeadlessUser user(d);
      act(user);
    });
  }
  void AnswerMessageBox(int id) override { host_.dialogs().PushMessageBoxAnswer(id); }
  void AnswerFileChooser(std::optional<std::string> path) override {
    host_.dialogs().PushOpenFileAnswer(std::move(path));
  }
  void ChooseInMenu(int command) override { host_.menus().PushAnswer(command); }
  void NoSuchFile(const std::string& path) override { host_.sound().SetFails(path, true); }
  void LetSongEnd(const std::string& path) override { host_.FinishSong(path); }

 private:
  headless::HeadlessHost host_;
};

}  // namespace

std::unique_ptr<Backend> MakeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace rw::test
