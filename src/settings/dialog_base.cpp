/*
 * Takes a modal dialog from its template to its result and carries values between members and
 * controls. DoModal hands the template and this object to the platform, whose events come back to
 * the handlers here. OnInitDialog and OnOK both call UpdateData, which builds a fresh
 * CDataExchange and passes it to the derived DoDataExchange, so one list serves both directions. A
 * failure recorded in that object silences the remaining exchanges and keeps OnOK from ending the
 * dialog.
 */
#include "settings/dialog_base.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "res/res.h"

namespace rw {

namespace {

// The validation messages (the dialogs' own wording; the caption is the
// desktop's default).
constexpr const char* kNotANumberMessage = "整数を入力してください。";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

void CDataExchange::Fail(int id) {
  if (m_bFailed) return;
  m_bFailed = true;
  m_dlg.SetFocusItem(id);
}

void CDataExchange::Fail(int id, const std::string& message) {
  // Tested here too, since the box comes before the other overload's own test and a second refusal
  // would show a second message.
  if (m_bFailed) return;
  if (m_pBoxes != nullptr) {
    m_pBoxes->MessageBox(m_dlg.AsParent(), message, "", platform::MessageButtons::Ok,
                         platform::MessageIcon::Warning);
  }
  Fail(id);
}

// out is written only on success. A sign must touch its digits: " -12 " is read as -12, while "-
// 12" is refused.
bool ParseWholeNumber(std::string_view text, std::int32_t& out) {
  std::size_t i = 0, n = text.size();
  while (i < n && IsBlank(text[i])) ++i;
  while (n > i && IsBlank(text[n - 1])) --n;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Catches empty text, blanks alone and a sign with nothing after it.
  if (i == n) return false;
  std::int64_t v = 0;
  for (; i < n; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
    // The limit is 2^31, one above INT32_MAX, so that -2147483648 can still be built before its
    // sign is applied. Stopping inside the loop also keeps a long run of digits from overflowing
    // v. An unsigned 2147483648 passes here and is refused by the range test below.
    if (v > std::int64_t{1} << 31) return false;
  }
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<std::int32_t>(v);
  return true;
}

void DDX_Text(CDataExchange& dx, int id, std::int32_t& value) {
  if (dx.failed()) return;
  dx.set_last_id(id);
  if (!dx.saving()) {
    dx.dialog().SetItemText(id, std::to_string(value));
    return;
  }
  std::int32_t v = 0;
  if (!ParseWholeNumber(dx.dialog().GetItemText(id), v)) {
    dx.Fail(id, kNotANumberMessage);
    return;
  }
  // Reached only after a good parse, so refused text leaves the member as it was.
  value = v;
}

void DDX_Scroll(CDataExchange& dx, int id, std::int32_t& value) {
  if (dx.failed()) return;
  dx.set_last_id(id);
  if (dx.saving()) {
    value = dx.dialog().GetScrollPos(id);
  } else {
    dx.dialog().SetScrollPos(id, value);
  }
}

void DDV_MinMaxInt(CDataExchange& dx, std::int32_t value, std::int32_t min, std::int32_t max) {
  // Nothing is checked when the dialog opens, so an out-of-range preset is shown as it stands and
  // refused only on OK.
  if (dx.failed() || !dx.saving()) return;
  if (value >= min && value <= max) return;
  dx.Fail(dx.last_id(),
          std::to_string(min) + " から " + std::to_string(max) + " までの整数を入力してください。");
}

void DDX_Text(CDataExchange& dx, int id, std::string& value) {
  if (dx.failed()) return;
  dx.set_last_id(id);
  if (dx.saving()) {
    value = dx.dialog().GetItemText(id);
  } else {
    dx.dialog().SetItemText(id, value);
  }
}

void DDX_Check(CDataExchange& dx, int id, std::int32_t& value) {
  if (dx.failed()) return;
  dx.set_last_id(id);
  if (dx.saving()) {
    // Any nonzero flag shows as checked but reads back as 1, so a preset of 5 becomes 1 after OK.
    value = dx.dialog().IsChecked(id) ? 1 : 0;
  } else {
    dx.dialog().SetChecked(id, value != 0);
  }
}

CDialog::CDialog(platform::Host& host, int template_id, platform::WindowParent parent)
    : m_host(host), m_nIDTemplate(template_id), m_parent(parent) {}

int CDialog::DoModal() {
  // Looked up on each run and kept afterwards, because NextDlgCtrl and dialog_template() use it.
  m_pTemplate = FindDialogTemplate(m_nIDTemplate);
  if (m_pTemplate == nullptr) return kDoModalFailed;
  return m_host.dialogs().RunModal(*m_pTemplate, *this, m_parent);
}

bool CDialog::OnInitDialog(platform::Dialog& d) {
  UpdateData(d, false);
  return true;
}

void CDialog::OnOK(platform::Dialog& d) {
  // A refusal leaves the dialog open, but members exchanged before the refused one already hold
  // their new values.
  if (!UpdateData(d, true)) return;
  d.End(platform::kIdOk);
}

void CDialog::OnCancel(platform::Dialog& d) { d.End(platform::kIdCancel); }

void CDialog::DoDataExchange(CDataExchange&) {}

bool CDialog::UpdateData(platform::Dialog& d, bool save) {
  CDataExchange dx(d, save, &m_host.dialogs());
  DoDataExchange(dx);
  return !dx.failed();
}

// Tab order is the order of the controls in the template.
void CDialog::NextDlgCtrl(platform::Dialog& d) const {
  if (m_pTemplate == nullptr || m_pTemplate->controls.empty()) return;
  const auto& controls = m_pTemplate->controls;
  auto stops = [](const platform::ControlTemplate& c) {
    // Reads the template's flags, not the state of the running control.
    return c.id != platform::kIdStatic && (c.flags & platform::kCtlTabStop) != 0 &&
           (c.flags & platform::kCtlDisabled) == 0;
  };
  const std::size_t n = controls.size();
  const int focus = d.FocusItem();
  // With no focused control of the template the first tab stop is next.
  std::size_t before = n - 1;
  for (std::size_t i = 0; i < n; ++i) {
    if (focus != platform::kIdStatic && controls[i].id == focus) {
      before = i;
      break;
    }
  }
  // Counting to n tries the focused control last: with 4 controls and the focus at index 2 the
  // order is 3, 0, 1, 2. If no control is a tab stop, the focus stays put.
  for (std::size_t step = 1; step <= n; ++step) {
    const platform::ControlTemplate& c = controls[(before + step) % n];
    if (stops(c)) {
      d.SetFocusItem(c.id);
      return;
    }
  }
}

int CDialog::MessageBox(platform::Dialog& d, const std::string& text, const std::string& caption,
                        platform::MessageButtons buttons, platform::MessageIcon icon) {
  return m_host.dialogs().MessageBox(d.AsParent(), text, caption, buttons, icon);
}

}  // namespace rw
