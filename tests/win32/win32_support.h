// What the Windows tests share: running the thread's messages for a while,
// reading what the screen shows, files and folders from UTF-8 names, and
// the helper program beside the tests (test_helper.cpp) run to its end.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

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

// The program's own folder.
std::string ModuleFolder();
// win32_test_helper.exe, built beside the tests.
std::string HelperProgram();
// Through the wide calls, so any name works.
bool MakeFolder(const std::string& path);
bool WriteFileBytes(const std::string& path, const std::string& bytes);
// false when the file cannot be read.
bool ReadFileBytes(const std::string& path, std::string& out);
// Runs the helper with its arguments (quoted as the programs service quotes
// them) and gives its exit code; -1 when it did not start or end in time.
int RunHelper(const std::vector<std::string>& args, int limit_ms = 60000);

}  // namespace rw::test
