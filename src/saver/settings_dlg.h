// CSettingsDlg: where the user sets the saver up, with a live tank of its
// own. The dialog's members are the stored values (SettingsDlgValues);
// the preview is a separate aquarium window that starts from the store and
// afterwards takes only what the handlers hand it.
//
//   rw::CSettingsDlg dlg(host, &program);
//   dlg.LoadSettings();
//   if (dlg.DoModal() == rw::platform::kIdOk && !dlg.SaveSettings()) { ...report... }
#pragma once

#include <cstdint>
#include <string>

#include "aquarium/aquarium.h"
#include "platform/platform.h"
#include "res/res.h"
#include "settings/settings.h"

namespace rw {

// The per-user (and per-display) rendezvous of an open settings dialog.
inline constexpr std::string_view kSettingsInstanceName = "settings";

class CSettingsDlg : public CDialog, public SettingsDlgValues {
 public:
  // Controls and string resources: res/res.h (kIdc…, kIds…).
  // The About item added to the system menu.
  static constexpr int kSysCmdAbout = 16;
  // The tank editor, looked for beside the data file, then by name.
  static constexpr const char* kEditorProgram = "YMRWTANK.EXE";

  // program: what the tank windows of the run share (may be null).
  explicit CSettingsDlg(platform::Host& host, AquaProgram* program = nullptr, platform::WindowParent parent = {});
  ~CSettingsDlg() override;

  // The host's switch that makes the saver ask for its password
  // ("Control Panel\desktop" ScreenSaveUsePassword), check box kIdcUsePassword.
  std::int32_t ScreenSaveUsePassword = 0;
  // The live tank over control kIdcPreview.
  CAquaWnd m_wndPreview;

  // The members from the store (ReadDialogSettings and the password
  // switch), and back (WriteDialogSettings and the switch): false when
  // something could not be stored.
  void LoadSettings();
  bool SaveSettings();
  // A second start asked for the settings: the open dialog comes forward.
  void ComeForward();

  bool OnInitDialog(platform::Dialog& d) override;
  void OnShow(platform::Dialog& d) override;
  void OnCommand(platform::Dialog& d, int id, platform::Notify notify) override;
  void OnScroll(platform::Dialog& d, int id, int code, int pos) override;
  void OnSysCommand(platform::Dialog& d, int command) override;
  void OnOK(platform::Dialog& d) override;
  void OnCancel(platform::Dialog& d) override;
  void OnDestroy(platform::Dialog& d) override;

  // Copies the dialog's tank settings into the preview and reloads it.
  void RefreshPreview(platform::Dialog& d);
  // The data-file choice (button kIdcChooseDataFile, and the check when the dialog shows).
  void ChooseDataFile(platform::Dialog& d);
  // Starts the tank editor on the data file (button kIdcEditDataFile).
  void EditDataFile(platform::Dialog& d);

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void ChooseWallPaper(platform::Dialog& d);
  void ChooseMusic(platform::Dialog& d);
  void ChooseColor(platform::Dialog& d);
  void SelectBackground(platform::Dialog& d, int id);
  void StopPreviewSounds();
  // A modal file choice over the dialog; "" when cancelled.
  std::string ChooseFile(platform::Dialog& d, const std::string& initial, std::vector<platform::FileFilter> filters);

  platform::Dialog* m_pDlg = nullptr;  // while the dialog runs
};

}  // namespace rw
