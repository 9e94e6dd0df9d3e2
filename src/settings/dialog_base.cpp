#include "settings/dialog_base.h"

#include <cstddef>

#include "res/res.h"

namespace rw {

void CDataExchange::Fail(int id) {
  m_bFailed = true;
  m_dlg.SetFocusItem(id);
}

void DDX_Text(CDataExchange& dx, int id, std::string& value) {
  if (dx.saving()) {
    value = dx.dialog().GetItemText(id);
  } else {
    dx.dialog().SetItemText(id, value);
  }
}

void DDX_Check(CDataExchange& dx, int id, std::int32_t& value) {
  if (dx.saving()) {
    value = dx.dialog().IsChecked(id) ? 1 : 0;
  } else {
    dx.dialog().SetChecked(id, value != 0);
  }
}

CDialog::CDialog(platform::Host& host, int template_id, platform::WindowParent parent)
    : m_host(host), m_nIDTemplate(template_id), m_parent(parent) {}

int CDialog::DoModal() {
  m_pTemplate = FindDialogTemplate(m_nIDTemplate);
  if (m_pTemplate == nullptr) return kDoModalFailed;
  return m_host.dialogs().RunModal(*m_pTemplate, *this, m_parent);
}

bool CDialog::OnInitDialog(platform::Dialog& d) {
  UpdateData(d, false);
  return true;
}

void CDialog::OnOK(platform::Dialog& d) {
  if (!UpdateData(d, true)) return;
  d.End(platform::kIdOk);
}

void CDialog::OnCancel(platform::Dialog& d) { d.End(platform::kIdCancel); }

void CDialog::DoDataExchange(CDataExchange&) {}

bool CDialog::UpdateData(platform::Dialog& d, bool save) {
  CDataExchange dx(d, save);
  DoDataExchange(dx);
  return !dx.failed();
}

void CDialog::NextDlgCtrl(platform::Dialog& d) const {
  if (m_pTemplate == nullptr || m_pTemplate->controls.empty()) return;
  const auto& controls = m_pTemplate->controls;
  auto stops = [](const platform::ControlTemplate& c) {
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
