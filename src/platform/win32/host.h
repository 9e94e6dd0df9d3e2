// The Windows host: native windows and the message loop, the registry
// store, code page 932 and the services of services.cpp.
//
//   rw::win32::Win32Host host;
//   auto* w = host.windows().CreateWindow(ws, events);
//   return host.loop().Run();
#pragma once

#include <memory>

#include "platform/platform.h"
#include "platform/win32/cp932_codec.h"
#include "platform/win32/event_loop.h"
#include "platform/win32/font_locator.h"
#include "platform/win32/registry_store.h"
#include "platform/win32/window_system.h"

namespace rw::win32 {

// The services the host takes from their own files; MakeHostServices
// (services.cpp) is the one place that says which.
struct HostServices {
  std::unique_ptr<platform::Clock> clock;
  std::unique_ptr<platform::Files> files;
  std::unique_ptr<platform::Sound> sound;
  std::unique_ptr<platform::Programs> programs;
  std::unique_ptr<platform::SingleInstance> instance;
  std::unique_ptr<platform::Dialogs> dialogs;
  std::unique_ptr<platform::Menus> menus;
};
HostServices MakeHostServices(Win32WindowSystem& windows);

class Win32Host final : public platform::Host {
 public:
  Win32Host();
  // Windows still up are destroyed first (their objects may still call
  // the services as they go).
  ~Win32Host() override;
  Win32Host(const Win32Host&) = delete;
  Win32Host& operator=(const Win32Host&) = delete;

  platform::Clock& clock() override { return *services_.clock; }
  platform::Files& files() override { return *services_.files; }
  platform::SettingsStore& store() override { return store_ != nullptr ? *store_ : registry_; }
  platform::TextCodec& codec() override { return codec_; }
  platform::FontLocator& fonts() override { return fonts_; }
  Win32WindowSystem& windows() override { return windows_; }
  platform::Dialogs& dialogs() override { return *services_.dialogs; }
  platform::Menus& menus() override { return *services_.menus; }
  platform::Sound& sound() override { return *services_.sound; }
  platform::Programs& programs() override { return *services_.programs; }
  platform::SingleInstance& instance() override { return *services_.instance; }
  Win32Loop& loop() override { return loop_; }

  // The registry store (HKEY_CURRENT_USER), and a replacement that
  // outlives the host (tests: the registry under a scratch key).
  RegistrySettingsStore& registry_store() { return registry_; }
  void SetStore(platform::SettingsStore* store) { store_ = store; }

 private:
  Win32WindowSystem windows_;
  Win32Loop loop_{windows_};
  Cp932Codec codec_;
  SystemFontLocator fonts_;
  RegistrySettingsStore registry_;
  platform::SettingsStore* store_ = nullptr;
  HostServices services_;
};

}  // namespace rw::win32
