// The settings file's disk side on hostile bytes: the file as found is read
// the ways the saver and the dialog read it, written back through the real
// store (commit, and the backup of a damaged file), and read again. The
// values must mean the same after the round trip, the write must succeed
// in a writable folder, a value the write does not touch must survive, and
// a damaged file must be kept before it is replaced.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "support/fuzz_support.h"
#include "platform/posix/settings_file.h"
#include "settings/settings.h"

namespace {

class NoFiles final : public rw::platform::Files {
 public:
  std::string CurrentDirectory() const override { return "/cur"; }
  std::string TankDirectory() const override { return ""; }
};

bool Same(const rw::SettingsDlgValues& a, const rw::SettingsDlgValues& b) {
  return a.Color == b.Color && a.WallPaperType == b.WallPaperType && a.DataChangeTime == b.DataChangeTime &&
         a.BGMRandomPlay == b.BGMRandomPlay && a.WallPaper == b.WallPaper && a.DataFile == b.DataFile &&
         a.BGMFile == b.BGMFile && a.Airation == b.Airation && a.Sound == b.Sound && a.BGM == b.BGM &&
         a.Overlap1 == b.Overlap1 && a.Overlap2 == b.Overlap2 && a.Sokozuna == b.Sokozuna &&
         a.FishNo == b.FishNo && a.BubbleNo == b.BubbleNo && a.BOTime == b.BOTime &&
         a.IgnoreMouse == b.IgnoreMouse && a.Interval == b.Interval && a.YureruMizukusa == b.YureruMizukusa &&
         a.Perspective == b.Perspective && a.BackgroundPowerSave == b.BackgroundPowerSave &&
         a.LeftClickMode == b.LeftClickMode && a.PreviewOffScreenProperty == b.PreviewOffScreenProperty &&
         a.DrawingTime == b.DrawingTime && a.BackgroundSoundOff == b.BackgroundSoundOff;
}

std::string StoredPassword(rw::platform::SettingsStore& store) {
  rw::SettingsKeyPtr key = rw::OpenSettingsKey(store, rw::kSettingsKeyPath, rw::kKeyRead);
  return rw::ReadStringValue(key.get(), "PassWord", "<none>");
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "settings_store: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  static const rwfuzz::ProcessFolder folder("settings_store_fuzz");
  const fs::path dir = folder.path() / "reefwick";
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  const std::string text(rwfuzz::AsText(data, size));
  rwfuzz::WriteFile(dir / "settings.ini", text);
  const bool damaged = rw::posix::ParseSettingsText(text).damaged;

  rw::posix::FileSettingsStore store((dir / "settings.ini").string());
  const NoFiles files;
  rw::AquaSettings saver;
  rw::ReadSettings(saver, store, files);
  // What the window holds is always in its ranges.
  if (saver.FishNo < 0 || saver.FishNo > 50 || saver.BubbleNo < 0 || saver.BubbleNo > 100) {
    Fail("the window's fish or bubble count is out of its range");
  }
  rw::SettingsDlgValues before;
  rw::ReadDialogSettings(before, store, files);
  const std::string password = StoredPassword(store);

  if (!rw::WriteDialogSettings(before, store)) Fail("writing to a writable folder failed");
  rw::SettingsDlgValues after;
  rw::ReadDialogSettings(after, store, files);
  if (!Same(before, after)) Fail("the dialog's values changed through a write and a read");
  if (damaged) {
    bool kept = false;
    for (const auto& e : fs::directory_iterator(dir)) {
      kept = kept || e.path().filename().string().starts_with("settings.ini.bad-");
    }
    if (!kept) Fail("a damaged file was replaced without a backup");
  } else if (StoredPassword(store) != password) {
    Fail("a value the write does not touch was lost");
  }
  return 0;
}
