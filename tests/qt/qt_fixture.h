// The one desktop host of the Qt test program (offscreen platform), event
// pumping, and window events that record what arrives.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt/qt_host.h"

namespace rw::test {

// Made on first use, with QT_QPA_PLATFORM=offscreen; lives until the end.
qt::QtHost& Host();

// Runs the event loop for about ms milliseconds.
void Pump(int ms);
// Runs the event loop until done() holds or timeout_ms pass; done() at the end.
bool PumpUntil(const std::function<bool()>& done, int timeout_ms = 5000);

using Log = std::vector<std::string>;

class RecordingEvents : public platform::WindowEvents {
 public:
  RecordingEvents(Log& log, std::string name) : log_(log), name_(std::move(name)) {}

  std::function<void(platform::Window&, int)> on_timer;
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
    Add(std::string("activate ") + (a == platform::Activation::Inactive ? "inactive" : "active") +
        (minimized ? " min" : ""));
  }
  void OnMouseMove(platform::Window&, platform::Point p) override {
    Add("move " + std::to_string(p.x) + "," + std::to_string(p.y));
  }
  void OnButtonDown(platform::Window&, platform::MouseButton b, platform::Point p) override {
    const char* name = b == platform::MouseButton::Left ? "left" : b == platform::MouseButton::Right ? "right" : "middle";
    Add(std::string("button ") + name + " " + std::to_string(p.x) + "," + std::to_string(p.y));
  }
  void OnKeyDown(platform::Window&, int key) override { Add("key " + std::to_string(key)); }
  void OnSysCommand(platform::Window&, int command) override { Add("syscommand " + std::to_string(command)); }
  void OnMessage(platform::Window&, int msg, std::intptr_t wp, std::intptr_t) override {
    Add("message " + std::to_string(msg) + " " + std::to_string(wp));
  }
  void OnDestroy(platform::Window&) override { Add("destroy"); }
  void OnFinalDestroy(platform::Window& w) override {
    Add("final");
    if (on_final) on_final(w);
  }

  int count(const std::string& what) const;

 private:
  void Add(const std::string& what) { log_.push_back(name_ + ": " + what); }
  Log& log_;
  std::string name_;
};

inline platform::WindowSpec WindowAt(int x, int y, int w, int h, bool visible = true) {
  platform::WindowSpec s;
  s.rect = {x, y, w, h};
  s.visible = visible;
  return s;
}

// Entries of the log that start with prefix.
std::vector<std::string> Matching(const Log& log, const std::string& prefix);

}  // namespace rw::test
