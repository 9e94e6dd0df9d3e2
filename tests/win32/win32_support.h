// What the Windows backend tests share: running the thread's messages for
// a while, and reading what the screen shows.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "gfx/gfx.h"
#include "platform/win32/win32.h"

namespace rw::test {

// Handles the thread's messages for about ms milliseconds of real time.
void PumpMessages(int ms);
// Pumps until done() holds or limit_ms pass; done() at the end.
bool PumpUntil(const std::function<bool()>& done, int limit_ms = 10000);
// The screen's pixels in r.
gfx::Surface ScreenPixels(const gfx::Rect& r);
// How many different colours the picture holds.
std::size_t ColourCount(const gfx::Surface& s);
// Kept where a person can look at it: <test folder>/win32-shots/<name>.png.
void KeepShot(const gfx::Surface& s, const std::string& name);

}  // namespace rw::test
