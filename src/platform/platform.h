// What the system asks of a host. The system reaches the desktop only
// through a Host; backends (headless, qt) implement it.
#pragma once

#include "platform/ascii.h"
#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/event_loop.h"
#include "platform/files.h"
#include "platform/fonts.h"
#include "platform/geometry.h"
#include "platform/menu.h"
#include "platform/process.h"
#include "platform/settings_names.h"
#include "platform/settings_store.h"
#include "platform/sound.h"
#include "platform/text_codec.h"
#include "platform/window.h"

namespace rw::platform {

class Host {
 public:
  virtual ~Host() = default;
  virtual Clock& clock() = 0;
  virtual Files& files() = 0;
  virtual SettingsStore& store() = 0;
  virtual TextCodec& codec() = 0;
  virtual FontLocator& fonts() = 0;
  virtual WindowSystem& windows() = 0;
  virtual Dialogs& dialogs() = 0;
  virtual Menus& menus() = 0;
  virtual Sound& sound() = 0;
  virtual Programs& programs() = 0;
  virtual SingleInstance& instance() = 0;
  virtual EventLoop& loop() = 0;
};

}  // namespace rw::platform
