// The small dialogs the settings dialog and the context menu open: the fill
// colour, the random data file's change interval, the order of a music
// list, the light's hours, and the About box. None of them touches the
// store: the caller presets the members and takes them back after OK.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "res/res.h"
#include "settings/dialog_base.h"

namespace rw {

// The rule the dialogs with a scroll bar share: line -1/+1, page -10/+10,
// the thumb to the position the message carries, Home to min, End to max;
// the result held to min..max. Any other code leaves pos as it is.
int ScrollRulePosition(int pos, int code, int thumb, int min, int max);

// Fill colour: three bars (kIdcRed, kIdcGreen, kIdcBlue) and a swatch
// painted over control kIdcSwatch.
class CColorDlg : public CDialog {
 public:
  explicit CColorDlg(platform::Host& host, platform::WindowParent parent = {});

  std::int32_t m_nRed = 0;
  std::int32_t m_nBlue = 0;
  std::int32_t m_nGreen = 0;

  bool OnInitDialog(platform::Dialog& d) override;
  void OnScroll(platform::Dialog& d, int id, int code, int pos) override;
  void OnPaint(platform::Dialog& d) override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void PaintSwatch(platform::Dialog& d) const;
};

// Minutes between changes of the random list's data file (0 to 120), shown
// in the read-only edit kIdcMinutes and set with bar kIdcMinutesBar. No
// Cancel button: Escape cancels.
class CRandomDataDlg : public CDialog {
 public:
  static constexpr int kMaxMinutes = 120;

  explicit CRandomDataDlg(platform::Host& host, platform::WindowParent parent = {});

  std::int32_t m_nMinutes = 0;

  bool OnInitDialog(platform::Dialog& d) override;
  void OnScroll(platform::Dialog& d, int id, int code, int pos) override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
};

// The songs of a music list in their order (kIdcInOrder) or at random (kIdcRandom).
class CMidiListDlg : public CDialog {
 public:
  explicit CMidiListDlg(platform::Host& host, platform::WindowParent parent = {});

  std::int32_t m_bRandomPlay = 0;

  bool OnInitDialog(platform::Dialog& d) override;
  void OnCommand(platform::Dialog& d, int id, platform::Notify notify) override;
};

// The hours the tank light goes on (kIdcOnHour) and off (kIdcOffHour), 0 to 23 each; OK
// refuses anything else with a message and keeps the dialog open.
class CLightDlg : public CDialog {
 public:
  explicit CLightDlg(platform::Host& host, platform::WindowParent parent = {});

  std::int32_t m_nOnHour = 0;
  std::int32_t m_nOffHour = 0;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
};

// The version, the program's icon and who made it.
class CAboutDlg : public CDialog {
 public:
  explicit CAboutDlg(platform::Host& host, platform::WindowParent parent = {});
};

}  // namespace rw
