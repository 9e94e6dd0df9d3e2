// Aquarium data files: any bytes must load (or fail to load) a whole scene
// without fault, with and without a diagnostics sink listening. The tank
// folder holds a few real pictures and a character file, so inputs that
// name them reach the image, kind and accessory paths too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "aquarium/aquarium.h"
#include "support/fuzz_support.h"
#include "support/test_support.h"
#include "platform/headless/headless.h"

namespace {

// The pictures are written once per process, on the first call; each input then replaces only
// tank.rwd beside them.
const std::filesystem::path& TankFolder() {
  using rw::test::SolidBmp;
  using rwfuzz::WriteFile;
  static const rwfuzz::ProcessFolder dir("rwd_fuzz", [](const std::filesystem::path& d) {
    WriteFile(d / "fish.bmp", SolidBmp(32, 24, 0x00ff8040));
    WriteFile(d / "fishu.bmp", SolidBmp(32, 24, 0x0040ff80));
    WriteFile(d / "fish.rwc", "YM's Screen Saver Reefwick Character\n[MOV DATA]\n100\n4\n2\nUpper\n");
    WriteFile(d / "sand.bmp", SolidBmp(40, 8, 0x00c0a060));
    WriteFile(d / "sandm.bmp", SolidBmp(40, 8, 0));
    WriteFile(d / "weed.bmp", SolidBmp(20, 64, 0x0020a020));
    WriteFile(d / "weedm.bmp", SolidBmp(20, 64, 0));
    WriteFile(d / "rock.bmp", SolidBmp(30, 20, 0x00808080));
    WriteFile(d / "rockm.bmp", SolidBmp(30, 20, 0));
    WriteFile(d / "awa.bmp", SolidBmp(24, 12, 0x00ffffff));
    WriteFile(d / "esa.bmp", SolidBmp(8, 4, 0x00806020));
    WriteFile(d / "sea.bmp", SolidBmp(16, 16, 0x00204080));
    WriteFile(d / "lightoff.bmp", SolidBmp(4, 4, 0x00808080));
  });
  return dir.path();
}

// What a load gave (every field of the scene as data), to compare a load
// with diagnostics against one without.
class SummarySink final : public rw::SceneFieldSink {
 public:
  void Int(std::string_view name, std::int64_t v) override { Put(name, std::to_string(v)); }
  void Real(std::string_view name, double v) override { Put(name, std::to_string(v)); }
  void Flag(std::string_view name, bool v) override { Put(name, v ? "1" : "0"); }
  void Text(std::string_view name, std::string_view v) override { Put(name, v); }
  // Every number is followed by a comma, so 1 and 2 give "1,2," and an empty list gives an empty
  // value.
  void Ints(std::string_view name, std::span<const std::int64_t> v) override {
    std::string list;
    for (std::int64_t n : v) list += std::to_string(n) + ",";
    Put(name, list);
  }
  void Null(std::string_view name) override { Put(name, "null"); }
  // The opening brace goes through Put and the closing one does not, so a group reads
  // "name={|...}" and a field that moves to another group changes the text.
  void BeginGroup(std::string_view name, bool) override { Put(name, "{"); }
  void EndGroup() override { text += "}"; }
  void BeginList(std::string_view name) override { Put(name, "["); }
  void EndList() override { text += "]"; }

  std::string text;

 private:
  // Appends one field in call order: the name "w" with the value 5 adds "w=5|". Comparing two
  // summaries therefore compares names, values and order at once.
  void Put(std::string_view name, std::string_view value) {
    text += name;
    text += "=";
    text += value;
    text += "|";
  }
};

std::string Summary(const rw::CAquaWnd& w, bool loaded) {
  SummarySink sink;
  rw::DescribeScene(w, loaded, sink);
  return sink.text;
}

// Each call makes its own host, settings and window, so nothing set here carries over to the load
// it is compared with.
std::string LoadOnce(const std::string& tank, bool diagnose, int wallPaperType, bool lightOn) {
  rw::headless::HeadlessHost host;
  host.windows().SetScreenSize({160, 120});
  host.memory_store().Put(rw::kSettingsKeyPath, "DataFile", tank);
  host.memory_store().Put(rw::kSettingsKeyPath, "YureruMizukusa", "1");
  host.memory_store().Put(rw::kSettingsKeyPath, "Perspective", "1");
  host.memory_store().Put(rw::kSettingsKeyPath, "WallPaperType", std::to_string(wallPaperType));
  // Declared before the window so that it is destroyed after it; the window is given a pointer to
  // it below.
  rwfuzz::CountingDiagnostics problems;
  rw::CAquaWnd wnd(host, false);
  // The fixed seed comes before the load, so random choices cannot make two loads of one file
  // differ.
  wnd.random().Seed(1);
  if (diagnose) wnd.SetDiagnostics(&problems);
  rw::platform::WindowSpec ws;
  ws.rect = {0, 0, 160, 120};
  if (!wnd.Create(ws)) return "no window";
  wnd.m_bLightOn = lightOn ? 1 : 0;
  const bool loaded = wnd.LoadScene();
  // The bubbles run only on a loaded scene, and before the summary is taken, so what these steps
  // change is compared too.
  if (loaded) {
    for (int i = 0; i < 3; ++i) {
      wnd.ToggleBubbles();
      wnd.StepBubbles();
    }
  }
  return Summary(wnd, loaded);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path tank = TankFolder() / "tank.rwd";
  rwfuzz::WriteFile(tank, rwfuzz::AsText(data, size));
  // The first byte picks the wallpaper type for the last load: a file starting with "Y" (89) gives
  // 1, and an empty one gives 0.
  const int mode = size > 0 ? data[0] % 4 : 0;
  // Listening must not change what loads.
  if (LoadOnce(tank.string(), false, 2, true) != LoadOnce(tank.string(), true, 2, true)) std::abort();
  // The summary is dropped: this load, with the light off, only has to finish without a fault.
  LoadOnce(tank.string(), false, mode, false);
  return 0;
}
