// The small dialogs the settings dialog and the context menu open: the fill
// colour, the random data file's change interval, the order of a music
// list, the light's hours, and the About box. None of them touches the
// store: the caller presets the members and takes them back after OK.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "settings/dialog_base.h"

namespace rw {

// The rule the dialogs with a scroll bar share: line -1/+1, page -10/+10,
// the thumb to the position the message carries, Home to min, End to max;
// the result held to min..max. Any other code leaves pos as it is.
int ScrollRulePosition(int pos, int code, int thumb, int min, int max);

// Fill colour: three bars (red 1007, green 1042, blue 1043) and a swatch
// painted over control 1040.
class CColorDlg : public CDialog {
 public:
  static constexpr int kIdcSwatch = 1040;
  static constexpr int kIdcRed = 1007;
  static constexpr int kIdcGreen = 1042;
  static constexpr int kIdcBlue = 1043;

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
// in the read-only edit 1028 and set with bar 1007. No Cancel button:
// Escape cancels.
class CRandomDataDlg : public CDialog {
 public:
  static constexpr int kIdcMinutes = 1028;
  static constexpr int kIdcBar = 1007;
  static constexpr int kMaxMinutes = 120;

  explicit CRandomDataDlg(platform::Host& host, platform::WindowParent parent = {});

  std::int32_t m_nMinutes = 0;

  bool OnInitDialog(platform::Dialog& d) override;
  void OnScroll(platform::Dialog& d, int id, int code, int pos) override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
};

// The songs of a music list in their order (1018) or at random (1019).
class CMidiListDlg : public CDialog {
 public:
  static constexpr int kIdcInOrder = 1018;
  static constexpr int kIdcRandom = 1019;

  explicit CMidiListDlg(platform::Host& host, platform::WindowParent parent = {});

  std::int32_t m_bRandomPlay = 0;

  bool OnInitDialog(platform::Dialog& d) override;
  void OnCommand(platform::Dialog& d, int id, platform::Notify notify) override;
};

// The hours the tank light goes on (1028) and off (1029), 0 to 23 each; OK
// refuses anything else with a message and keeps the dialog open.
class CLightDlg : public CDialog {
 public:
  static constexpr int kIdcOnHour = 1028;
  static constexpr int kIdcOffHour = 1029;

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
