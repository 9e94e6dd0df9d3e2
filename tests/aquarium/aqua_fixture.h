// A tank window on the headless host with its files in a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "aquarium/aquarium.h"
#include "platform/headless/headless.h"
#include "scene/tank_files.h"

namespace aquatest {

using tanktest::Lines;

inline constexpr const char* kHeader = "YM's Screen Saver Reefwick";

struct Problems final : rw::TankDiagnostics {
  void Report(const std::string& file, int line, const std::string& message) override {
    (void)file;
    lines.push_back(std::to_string(line) + ": " + message);
  }
  bool Has(const std::string& part) const {
    for (const auto& l : lines) {
      if (l.find(part) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::string> lines;
};

class AquaTest : public ::testing::Test {
 protected:
  tanktest::TempDir dir;
  rw::headless::HeadlessHost host;
  std::unique_ptr<rw::CAquaWnd> wnd;

  void Set(const std::string& name, const std::string& value) {
    host.memory_store().Put(rw::kSettingsKeyPath, name, value);
  }

  // A kind's level sprite (cells of w x h, frames variants) and its
  // character file (a header and the given lines).
  void WriteKind(const std::string& name, int frames = 1, const std::string& character = "",
                 int w = 20, int h = 10) {
    dir.Write(name + ".bmp", tanktest::Bmp24(2 * w, (frames + 1) * h, [&](int x, int y) {
      const bool mask = x >= w;
      const bool pattern = y >= frames * h;
      if (pattern) return 0xffffffu;
      return mask ? 0u : 0x00ff8000u;
    }));
    dir.Write(name + ".rwc", std::string("YM's Screen Saver Reefwick Character\n") + character);
  }
  void WritePicture(const std::string& base, int w, int h, std::uint32_t colour) {
    dir.Write(base + ".bmp", tanktest::SolidBmp(w, h, colour));
    dir.Write(base + "m.bmp", tanktest::SolidBmp(w, h, 0));
  }

  std::string WriteTank(const std::string& text, const std::string& name = "tank.rwd") {
    const std::string p = dir.Write(name, text);
    Set("DataFile", p);
    return p;
  }

  // Constructs, seeds and creates the window for (0, 0, w, h) on a screen
  // of sw x sh (default: the same, so the tank is full-screen).
  rw::CAquaWnd& Make(int w = 640, int h = 480, int sw = 0, int sh = 0, std::uint32_t seed = 1) {
    host.windows().SetScreenSize({sw ? sw : w, sh ? sh : h});
    wnd = std::make_unique<rw::CAquaWnd>(host, false);
    wnd->random().Seed(seed);
    rw::platform::WindowSpec ws;
    ws.rect = {0, 0, w, h};
    EXPECT_TRUE(wnd->Create(ws));
    return *wnd;
  }
  rw::headless::HeadlessWindow& Win() { return *host.windows().Of(*wnd->window()); }

  int KindIndex(const rw::CFish& f) const {
    for (int k = 0; k < rw::kMaxFishKinds; ++k) {
      if (wnd->m_pFishKind[k].get() == f.m_pKind) return k;
    }
    return -1;
  }
  std::vector<int> FishKinds() const {
    std::vector<int> kinds;
    for (int i = 0; i < wnd->m_nFishCount; ++i) kinds.push_back(KindIndex(*wnd->m_pFish[i]));
    return kinds;
  }
  int Accessories() const {
    int n = 0;
    while (n < rw::kMaxAccessories && wnd->m_pAccessory[n]) ++n;
    return n;
  }
  int AccImages() const {
    int n = 0;
    while (n < rw::kMaxAccImages && wnd->m_pAccImage[n]) ++n;
    return n;
  }
};

}  // namespace aquatest
