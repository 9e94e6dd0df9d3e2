// The one desktop host of the Qt test program (offscreen platform) and event
// pumping; window events that record what arrives are in support/.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt/qt_host.h"
#include "support/recording_events.h"

namespace rw::test {

// Made on first use, with QT_QPA_PLATFORM=offscreen; lives until the end.
qt::QtHost& Host();

// Runs the event loop for about ms milliseconds.
void Pump(int ms);
// Runs the event loop until done() holds or timeout_ms pass; done() at the end.
bool PumpUntil(const std::function<bool()>& done, int timeout_ms = 5000);

}  // namespace rw::test
