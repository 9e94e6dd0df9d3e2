// The saver password's dialogs: the question the full-screen saver asks
// before input may end it, and the change of the stored password.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "res/res.h"
#include "settings/dialog_base.h"

namespace rw {

// The question's own timer: it gives up this long after it opened or after
// the last change of the text.
inline constexpr int kPasswordTimerId = 3;
inline constexpr int kPasswordTimeoutMs = 8000;

// Caption of the password dialogs' message boxes.
inline constexpr std::string_view kPasswordMessageCaption = "YM's Reefwick";

// Asks for the password. After OK m_strPassword holds the text entered;
// Cancel, Escape, the close box and the time-out end with kIdCancel.
class CPasswordDlg : public CDialog {
 public:
  explicit CPasswordDlg(platform::Host& host, platform::WindowParent parent = {});

  std::string m_strPassword;

  bool OnInitDialog(platform::Dialog& d) override;
  void OnCommand(platform::Dialog& d, int id, platform::Notify notify) override;
  void OnTimer(platform::Dialog& d, int id) override;
  void OnOK(platform::Dialog& d) override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
};

// Sets a new password (twice typed) and writes its stored form as PassWord;
// both entries empty remove the password. It does not ask for the current
// one.
class CPasswordChangeDlg : public CDialog {
 public:
  explicit CPasswordChangeDlg(platform::Host& host, platform::WindowParent parent = {});

  bool OnInitDialog(platform::Dialog& d) override;
  void OnOK(platform::Dialog& d) override;

 protected:
  // The stored form of the new text (HashPassword); nothing when it could
  // not be made.
  virtual std::optional<std::string> MakeStoredForm(std::string_view text);
};

}  // namespace rw
