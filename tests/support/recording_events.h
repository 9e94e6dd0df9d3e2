// Window events that write what arrives into a shared log ("name: what"),
// with hooks a test can set to act inside a handler. Used by the backend
// suites and the platform contract suite alike.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace rw::test {

using Log = std::vector<std::string>;

class RecordingEvents : public platform::WindowEvents {
 public:
  RecordingEvents(Log& log, std::string name) : log_(log), name_(std::move(name)) {}

  std::function<void(platform::Window&, int)> on_timer;
  std::function<void(platform::Window&, int)> on_message;
  std::function<void(platform::Window&)> on_paint;
  std::function<void(platform::Window&)> on_final;

  void OnTimer(platform::Window& w, int id) override {
    Add("timer " + std::to_string(id));
    if (on_timer) on_timer(w, id);
  }
  void OnPaint(platform::Window& w) override {
    Add("paint");
    if (on_paint) on_paint(w);
  }
  void OnShow(platform::Window&, bool shown) override { Add(shown ? "show 1" : "show 0"); }
  void OnActivate(platform::Window&, platform::Activation a, bool minimized) override {
    const char* how = a == platform::Activation::Inactive ? "inactive"
                      : a == platform::Activation::Active ? "active"
                                                          : "click";
    Add(std::string("activate ") + how + (minimized ? " min" : ""));
  }
  void OnMouseMove(platform::Window&, platform::Point p) override {
    Add("move " + std::to_string(p.x) + "," + std::to_string(p.y));
  }
  void OnButtonDown(platform::Window&, platform::MouseButton b, platform::Point p) override {
    const char* name = b == platform::MouseButton::Left    ? "left"
                       : b == platform::MouseButton::Right ? "right"
                                                           : "middle";
    Add(std::string("button ") + name + " " + std::to_string(p.x) + "," + std::to_string(p.y));
  }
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

  // How often "name: what" is in the log.
  int count(const std::string& what) const {
    int n = 0;
    for (const std::string& e : log_) n += e == name_ + ": " + what ? 1 : 0;
    return n;
  }

 private:
  void Add(const std::string& what) { log_.push_back(name_ + ": " + what); }
  Log& log_;
  std::string name_;
};

// Entries of the log that start with prefix.
inline std::vector<std::string> Matching(const Log& log, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& e : log) {
    if (e.rfind(prefix, 0) == 0) out.push_back(e);
  }
  return out;
}

// A top-level window of w x h at (x, y), or at (0, 0).
inline platform::WindowSpec WindowAt(int x, int y, int w, int h, bool visible = true) {
  platform::WindowSpec s;
  s.rect = {x, y, w, h};
  s.visible = visible;
  return s;
}
inline platform::WindowSpec WindowAt(int w, int h, bool visible = true) { return WindowAt(0, 0, w, h, visible); }

}  // namespace rw::test
