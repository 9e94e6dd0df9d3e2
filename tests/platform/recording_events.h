// Window events that write what arrives into a shared log, with hooks a
// test can set to act inside a handler.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/headless/headless.h"

namespace rw::test {

using Log = std::vector<std::string>;

// Turns window callbacks into lines of text. Each handler adds the recorder's name and a short
// description of the event to a log that several recorders can share, so the log shows the order
// of events across windows. Three handlers then run a hook if the test has set one; the line is
// already written by then, so whatever a hook triggers is logged after its cause.
class RecordingEvents : public platform::WindowEvents {
 public:
  RecordingEvents(Log& log, std::string name) : log_(log), name_(std::move(name)) {}

  std::function<void(platform::Window&, int)> on_timer;
  std::function<void(platform::Window&, int)> on_message;
  std::function<void(platform::Window&)> on_final;

  void OnTimer(platform::Window& w, int id) override {
    Add("timer " + std::to_string(id));
    if (on_timer) on_timer(w, id);
  }
  void OnPaint(platform::Window&) override { Add("paint"); }
  void OnShow(platform::Window&, bool shown) override { Add(shown ? "show 1" : "show 0"); }
  void OnActivate(platform::Window&, platform::Activation a, bool minimized) override {
    // Any value other than Inactive and Active is written as "click". A window deactivated by
    // being minimised gives "activate inactive min".
    const char* how = a == platform::Activation::Inactive ? "inactive" : a == platform::Activation::Active ? "active" : "click";
    Add(std::string("activate ") + how + (minimized ? " min" : ""));
  }
  void OnMouseMove(platform::Window&, platform::Point p) override {
    Add("move " + std::to_string(p.x) + "," + std::to_string(p.y));
  }
  void OnButtonDown(platform::Window&, platform::MouseButton, platform::Point) override { Add("button"); }
  void OnKeyDown(platform::Window&, int key) override { Add("key " + std::to_string(key)); }
  void OnSysCommand(platform::Window&, int command) override { Add("syscommand " + std::to_string(command)); }
  void OnMessage(platform::Window& w, int msg, std::intptr_t wp, std::intptr_t) override {
    Add("message " + std::to_string(msg) + " " + std::to_string(wp));
    if (on_message) on_message(w, msg);
  }
  void OnCommand(platform::Window&, int id) override { Add("command " + std::to_string(id)); }
  void OnDestroy(platform::Window&) override { Add("destroy"); }
  void OnFinalDestroy(platform::Window& w) override {
    Add("final");
    if (on_final) on_final(w);
  }

 private:
  void Add(const std::string& what) { log_.push_back(name_ + ": " + what); }
  // Held by reference, so the log must outlive the recorder.
  Log& log_;
  std::string name_;
};

// Places the window at the origin; a test that needs another position or a parent changes the
// returned spec.
inline platform::WindowSpec WindowAt(int w, int h, bool visible = true) {
  platform::WindowSpec s;
  s.rect = {0, 0, w, h};
  s.visible = visible;
  return s;
}

}  // namespace rw::test
