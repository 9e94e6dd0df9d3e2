#include <string>

#include "base/base.h"
#include "res/res.h"
#include "settings/settings.h"

namespace rw {

namespace {

// Shown instead of ending the change dialog when nothing could be stored,
// so the user never believes a password is set that is not.
constexpr const char* kHashFailedMessage =
    "ﾊﾟｽﾜｰﾄﾞを安全な形式に変換できませんでした。\n"
    "ﾊﾟｽﾜｰﾄﾞは変更されていません。";
constexpr const char* kStoreFailedMessage =
    "ﾊﾟｽﾜｰﾄﾞを保存できませんでした。\n"
    "ﾊﾟｽﾜｰﾄﾞは変更されていません。";

}  // namespace

// ---- CPasswordDlg ---------------------------------------------------------------

CPasswordDlg::CPasswordDlg(platform::Host& host, platform::WindowParent parent)
    : CDialog(host, kIddPassword, parent) {}

void CPasswordDlg::DoDataExchange(CDataExchange& dx) { DDX_Text(dx, kIdcPasswordEdit, m_strPassword); }

bool CPasswordDlg::OnInitDialog(platform::Dialog& d) {
  CDialog::OnInitDialog(d);
  d.SetTimer(kPasswordTimerId, kPasswordTimeoutMs);
  d.SetFocusItem(kIdcPasswordEdit);
  return false;
}

void CPasswordDlg::OnCommand(platform::Dialog& d, int id, platform::Notify notify) {
  if (id == kIdcPasswordEdit && notify == platform::Notify::EditChanged) {
    // Typing keeps the question open.
    d.KillTimer(kPasswordTimerId);
    d.SetTimer(kPasswordTimerId, kPasswordTimeoutMs);
  }
  CDialog::OnCommand(d, id, notify);
}

void CPasswordDlg::OnTimer(platform::Dialog& d, int id) {
  if (id == kPasswordTimerId) {
    // Not answered in time: counts as no answer.
    d.KillTimer(kPasswordTimerId);
    d.End(platform::kIdCancel);
  }
  CDialog::OnTimer(d, id);
}

void CPasswordDlg::OnOK(platform::Dialog& d) {
  d.KillTimer(kPasswordTimerId);
  m_strPassword = d.GetItemText(kIdcPasswordEdit);
  CDialog::OnOK(d);
}

// ---- CPasswordChangeDlg ---------------------------------------------------------

CPasswordChangeDlg::CPasswordChangeDlg(platform::Host& host, platform::WindowParent parent)
    : CDialog(host, kIddPasswordChange, parent) {}

bool CPasswordChangeDlg::OnInitDialog(platform::Dialog& d) {
  CDialog::OnInitDialog(d);
  d.SetFocusItem(kIdcPasswordEdit);
  return false;
}

std::optional<std::string> CPasswordChangeDlg::MakeStoredForm(std::string_view text) { return HashPassword(text); }

void CPasswordChangeDlg::OnOK(platform::Dialog& d) {
  // Enter in an edit walks on to the next control; only OK itself accepts.
  if (d.FocusItem() != platform::kIdOk) {
    NextDlgCtrl(d);
    return;
  }
  const std::string entered = d.GetItemText(kIdcPasswordEdit);
  const std::string again = d.GetItemText(kIdcPasswordAgainEdit);
  if (!entered.empty() && again.empty()) {
    d.SetFocusItem(kIdcPasswordAgainEdit);
    return;
  }
  const std::string caption(kPasswordMessageCaption);
  if (entered != again) {
    MessageBox(d, LoadResString(kIdsPasswordMismatch), caption);
    d.SetFocusItem(kIdcPasswordEdit);
    return;
  }
  // "" stores "": no password is asked any more.
  const std::optional<std::string> stored = MakeStoredForm(entered);
  if (!stored) {
    MessageBox(d, kHashFailedMessage, caption, platform::MessageButtons::Ok, platform::MessageIcon::Error);
    d.SetFocusItem(kIdcPasswordEdit);
    return;
  }
  if (!WritePassWord(host().store(), *stored)) {
    MessageBox(d, kStoreFailedMessage, caption, platform::MessageButtons::Ok, platform::MessageIcon::Error);
    d.SetFocusItem(kIdcPasswordEdit);
    return;
  }
  CDialog::OnOK(d);
}

}  // namespace rw
