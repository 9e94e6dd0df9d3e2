// The deterministic host: everything the system asks of a desktop, in
// memory, driven by virtual time and by what a test injects and answers.
#pragma once

#include <memory>

#include "platform/platform.h"
#include "platform/headless/dialogs.h"
#include "platform/headless/memory_store.h"
#include "platform/headless/services.h"
#include "platform/headless/virtual_clock.h"
#include "platform/headless/window_system.h"
#include "platform/headless/host_services.h"

namespace rw::headless {

// Each service comes back as its headless face, so a test reaches its
// controls through the same accessor the system uses (host.sound().calls()).
// Windows still alive when the host goes are destroyed then (OnDestroy,
// OnFinalDestroy): events objects a test owns must be declared before the
// host (or their windows destroyed first).
class HeadlessHost final : public platform::Host {
 public:
  HeadlessHost();
  // Hosts sharing a hub see each other's single-instance claims.
  explicit HeadlessHost(std::shared_ptr<HeadlessInstanceHub> hub);
  ~HeadlessHost() override;
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  HeadlessClock& clock() override { return clock_; }
  HeadlessFiles& files() override { return files_; }
  platform::SettingsStore& store() override { return store_ != nullptr ? *store_ : memory_store_; }
  platform::TextCodec& codec() override { return *codec_; }
  platform::FontLocator& fonts() override { return fonts_ != nullptr ? *fonts_ : *host_fonts_; }
  HeadlessWindowSystem& windows() override { return windows_; }
  HeadlessDialogs& dialogs() override { return dialogs_; }
  HeadlessMenus& menus() override { return menus_; }
  HeadlessSound& sound() override { return sound_; }
  HeadlessPrograms& programs() override { return programs_; }
  HeadlessInstance& instance() override { return instance_; }
  HeadlessLoop& loop() override { return loop_; }

  // The built-in store (the default), and replacements that outlive the host.
  MemorySettingsStore& memory_store() { return memory_store_; }
  void SetStore(platform::SettingsStore* store) { store_ = store; }
  void SetFonts(platform::FontLocator* fonts) { fonts_ = fonts; }

  // ---- the usual steps of a test
  void Advance(std::int64_t ms) { clock_.Advance(ms); }
  void RunUntilIdle() { clock_.RunUntilIdle(); }
  bool MoveMouse(platform::Window& w, platform::Point p) { return windows_.MoveMouse(w, p); }
  bool PressButton(platform::Window& w, platform::MouseButton b, platform::Point p) {
    return windows_.PressButton(w, b, p);
  }
  bool PressKey(platform::Window& w, int key) { return windows_.PressKey(w, key); }
  bool SendSysCommand(platform::Window& w, int command) { return windows_.SendSysCommand(w, command); }
  bool Activate(platform::Window& w, platform::Activation how, bool minimized = false) {
    return windows_.Activate(w, how, minimized);
  }
  bool Close(platform::Window& w) { return windows_.Close(w); }
  bool AddForeignWindow(platform::NativeId id, platform::Size size) { return windows_.AddForeignWindow(id, size); }
  std::vector<HeadlessWindow*> FindWindows(std::string_view title) const { return windows_.FindWindows(title); }
  void PushDialogScript(HeadlessDialogs::Script script) { dialogs_.PushScript(std::move(script)); }
  bool FinishSong(const std::string& path) { return sound_.FinishSong(path); }

 private:
  HeadlessClock clock_;
  HeadlessFiles files_;
  MemorySettingsStore memory_store_;
  platform::SettingsStore* store_ = nullptr;
  std::unique_ptr<platform::TextCodec> codec_ = MakeHostTextCodec();
  std::unique_ptr<platform::FontLocator> host_fonts_ = MakeHostFontLocator();
  platform::FontLocator* fonts_ = nullptr;
  HeadlessWindowSystem windows_;
  HeadlessDialogs dialogs_;
  HeadlessMenus menus_;
  HeadlessSound sound_;
  HeadlessPrograms programs_;
  HeadlessInstance instance_;
  HeadlessLoop loop_;
};

}  // namespace rw::headless
