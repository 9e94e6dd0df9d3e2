// The system's side of a modal dialog: a template from the resources, an
// owner, the classic defaults for opening, OK and Cancel, and a small data
// exchange between members and controls. Settings, password and the other
// dialogs derive from CDialog.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace rw {

// One direction of the exchange between a dialog's members and its controls:
// save = controls into members (on OK), otherwise members into controls (when
// the dialog opens).
// Once a check has failed, the exchanges after it do nothing: the first
// refused control is the one the user is sent back to.
class CDataExchange {
 public:
  // boxes: where a refused value is explained (none: only the focus moves).
  CDataExchange(platform::Dialog& dlg, bool save, platform::Dialogs* boxes = nullptr)
      : m_dlg(dlg), m_bSaveAndValidate(save), m_pBoxes(boxes) {}

  platform::Dialog& dialog() const { return m_dlg; }
  bool saving() const { return m_bSaveAndValidate; }
  // A member failed its check: the focus goes to its control and the dialog
  // stays open.
  void Fail(int id);
  // The same, after a message box telling the user what is wanted.
  void Fail(int id, const std::string& message);
  bool failed() const { return m_bFailed; }
  // The control the last exchange was about (what a range check refers to).
  int last_id() const { return m_nLastId; }
  void set_last_id(int id) { m_nLastId = id; }

 private:
  platform::Dialog& m_dlg;
  bool m_bSaveAndValidate;
  platform::Dialogs* m_pBoxes;
  bool m_bFailed = false;
  int m_nLastId = platform::kIdStatic;
};

// The text of an edit or label and a string member.
void DDX_Text(CDataExchange& dx, int id, std::string& value);
// A check box and a flag member (1 checked, 0 not).
void DDX_Check(CDataExchange& dx, int id, std::int32_t& value);
// An edit and a number member: shown as a signed decimal; read back as a
// whole number (blanks around it allowed), else refused with a message.
void DDX_Text(CDataExchange& dx, int id, std::int32_t& value);
// A scroll bar's position and a number member.
void DDX_Scroll(CDataExchange& dx, int id, std::int32_t& value);
// On reading: value must lie in min..max, else the last exchanged control
// is refused with a message naming the range.
void DDV_MinMaxInt(CDataExchange& dx, std::int32_t value, std::int32_t min, std::int32_t max);
// A whole number in text (blanks around it allowed); false for anything
// else, an empty text and a number beyond 32 bits included.
bool ParseWholeNumber(std::string_view text, std::int32_t& out);

// DoModal when the dialog could not be run (no such template).
inline constexpr int kDoModalFailed = -1;

class CDialog : public platform::DialogEvents {
 public:
  // parent: the owner window, or none.
  CDialog(platform::Host& host, int template_id, platform::WindowParent parent = {});
  ~CDialog() override = default;
  CDialog(const CDialog&) = delete;
  CDialog& operator=(const CDialog&) = delete;

  // Runs the dialog modally; the result it ended with (kIdOk, kIdCancel ...),
  // or kDoModalFailed when the resources hold no such template.
  virtual int DoModal();

  int template_id() const { return m_nIDTemplate; }
  platform::WindowParent parent() const { return m_parent; }
  platform::Host& host() const { return m_host; }
  // The template of the current or last run; nullptr before one.
  const platform::DialogTemplate* dialog_template() const { return m_pTemplate; }

  // Opening: members into controls; true lets the platform put the focus.
  bool OnInitDialog(platform::Dialog& d) override;
  // OK: controls into members, then end with kIdOk (unless a check failed).
  void OnOK(platform::Dialog& d) override;
  // Cancel: end with kIdCancel, members untouched.
  void OnCancel(platform::Dialog& d) override;
  // OnCommand, OnTimer, OnScroll, OnSysCommand, OnDestroy: the platform's
  // defaults (nothing).

 protected:
  // Lists the exchanged members (DDX_Text ...). Nothing by default.
  virtual void DoDataExchange(CDataExchange& dx);
  // One exchange; false when a check failed.
  bool UpdateData(platform::Dialog& d, bool save);
  // Moves the focus to the control after the focused one in tab order
  // (tab-stop controls of the template, wrapping around).
  void NextDlgCtrl(platform::Dialog& d) const;
  // A message box owned by the running dialog.
  int MessageBox(platform::Dialog& d, const std::string& text, const std::string& caption,
                 platform::MessageButtons buttons = platform::MessageButtons::Ok,
                 platform::MessageIcon icon = platform::MessageIcon::None);

 private:
  platform::Host& m_host;
  int m_nIDTemplate;
  platform::WindowParent m_parent;
  const platform::DialogTemplate* m_pTemplate = nullptr;
};

}  // namespace rw
