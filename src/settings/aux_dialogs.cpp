/*
 * Runs small modal dialogs on top of CDialog, with the preset members going into the controls at
 * opening. Scrolling or clicking an order button writes the member at once, before OK, so those
 * members can differ from the preset even after a cancel. The scroll handlers work alike:
 * ScrollRulePosition gives the new position, the bar is moved to it, and the member is read back
 * from the bar. Dialogs with typed or scrolled values also list them in DoDataExchange, which OK
 * runs again.
 */
#include "settings/aux_dialogs.h"

#include <algorithm>

#include "gfx/gfx.h"
#include "res/res.h"

namespace rw {

// Only the two thumb codes use thumb; the others start from pos or jump to an end. min must not
// exceed max, as std::clamp requires. With pos 5 in 0..255, a page left gives -5, which the clamp
// turns into 0.
int ScrollRulePosition(int pos, int code, int thumb, int min, int max) {
  switch (code) {
    case platform::kSbLineLeft: pos -= 1; break;
    case platform::kSbLineRight: pos += 1; break;
    case platform::kSbPageLeft: pos -= 10; break;
    case platform::kSbPageRight: pos += 10; break;
    case platform::kSbThumbPosition:
    case platform::kSbThumbTrack: pos = thumb; break;
    case platform::kSbLeft: pos = min; break;
    case platform::kSbRight: pos = max; break;
    // Returns past the clamp, so an unlisted code leaves even an out-of-range pos unchanged.
    default: return pos;
  }
  return std::clamp(pos, min, max);
}

// ---- CColorDlg -------------------------------------------------------------------

CColorDlg::CColorDlg(platform::Host& host, platform::WindowParent parent) : CDialog(host, kIddColor, parent) {}

void CColorDlg::DoDataExchange(CDataExchange& dx) {
  DDX_Scroll(dx, kIdcRed, m_nRed);
  DDX_Scroll(dx, kIdcBlue, m_nBlue);
  DDX_Scroll(dx, kIdcGreen, m_nGreen);
}

bool CColorDlg::OnInitDialog(platform::Dialog& d) {
  // The ranges first, so the exchange can place the thumbs.
  for (const int bar : {kIdcRed, kIdcGreen, kIdcBlue}) d.SetScrollRange(bar, 0, 255);
  CDialog::OnInitDialog(d);
  d.SetScrollPos(kIdcRed, m_nRed);
  d.SetScrollPos(kIdcGreen, m_nGreen);
  d.SetScrollPos(kIdcBlue, m_nBlue);
  return true;
}

void CColorDlg::OnScroll(platform::Dialog& d, int id, int code, int pos) {
  if (id == kIdcRed || id == kIdcGreen || id == kIdcBlue) {
    d.SetScrollPos(id, ScrollRulePosition(d.GetScrollPos(id), code, pos, 0, 255));
    m_nRed = d.GetScrollPos(kIdcRed);
    m_nBlue = d.GetScrollPos(kIdcBlue);
    m_nGreen = d.GetScrollPos(kIdcGreen);
    // Painted straight away, so the swatch follows the thumb while it is dragged.
    PaintSwatch(d);
  }
  CDialog::OnScroll(d, id, code, pos);
}

void CColorDlg::OnPaint(platform::Dialog& d) { PaintSwatch(d); }

void CColorDlg::PaintSwatch(platform::Dialog& d) const {
  // The members are public and may be preset to anything. Without the clamp a negative value would
  // become a huge unsigned one; here -1 gives 0 and 300 gives 255.
  const auto c = [](std::int32_t v) { return static_cast<unsigned>(std::clamp(v, 0, 255)); };
  d.FillRect(d.ItemRect(kIdcSwatch), gfx::Rgb(c(m_nRed), c(m_nGreen), c(m_nBlue)));
}

// ---- CRandomDataDlg --------------------------------------------------------------

CRandomDataDlg::CRandomDataDlg(platform::Host& host, platform::WindowParent parent)
    : CDialog(host, kIddRandomData, parent) {}

void CRandomDataDlg::DoDataExchange(CDataExchange& dx) { DDX_Text(dx, kIdcMinutes, m_nMinutes); }

bool CRandomDataDlg::OnInitDialog(platform::Dialog& d) {
  CDialog::OnInitDialog(d);
  // The exchange above fills only the edit, so the bar is set up by hand here, range before
  // position.
  d.SetScrollRange(kIdcMinutesBar, 0, kMaxMinutes);
  d.SetScrollPos(kIdcMinutesBar, m_nMinutes);
  return true;
}

void CRandomDataDlg::OnScroll(platform::Dialog& d, int id, int code, int pos) {
  if (id == kIdcMinutesBar) {
    d.SetScrollPos(id, ScrollRulePosition(d.GetScrollPos(id), code, pos, 0, kMaxMinutes));
    m_nMinutes = d.GetScrollPos(id);
    // OK reads the minutes back from this text, so it must follow the bar, or the old number would
    // overwrite the scrolled one.
    d.SetItemText(kIdcMinutes, std::to_string(m_nMinutes));
  }
  CDialog::OnScroll(d, id, code, pos);
}

// ---- CMidiListDlg ----------------------------------------------------------------

CMidiListDlg::CMidiListDlg(platform::Host& host, platform::WindowParent parent) : CDialog(host, kIddMidiList, parent) {}

bool CMidiListDlg::OnInitDialog(platform::Dialog& d) {
  CDialog::OnInitDialog(d);
  d.SetChecked(kIdcInOrder, m_bRandomPlay == 0);
  d.SetChecked(kIdcRandom, m_bRandomPlay != 0);
  return true;
}

void CMidiListDlg::OnCommand(platform::Dialog& d, int id, platform::Notify notify) {
  if (notify == platform::Notify::Clicked && (id == kIdcInOrder || id == kIdcRandom)) {
    // There is no DoDataExchange here, so OK collects nothing and the choice has to be stored on
    // the click itself.
    m_bRandomPlay = id == kIdcRandom ? 1 : 0;
    d.SetChecked(kIdcInOrder, m_bRandomPlay == 0);
    d.SetChecked(kIdcRandom, m_bRandomPlay != 0);
  }
  CDialog::OnCommand(d, id, notify);
}

// ---- CLightDlg -------------------------------------------------------------------

CLightDlg::CLightDlg(platform::Host& host, platform::WindowParent parent) : CDialog(host, kIddLight, parent) {}

void CLightDlg::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, kIdcOnHour, m_nOnHour);
  // Must stay right behind its DDX_Text, because a refusal goes to the last exchanged control.
  // Typing 24 puts 24 in the member, then refuses it, and the off hour is not read.
  DDV_MinMaxInt(dx, m_nOnHour, 0, 23);
  DDX_Text(dx, kIdcOffHour, m_nOffHour);
  DDV_MinMaxInt(dx, m_nOffHour, 0, 23);
}

// ---- CAboutDlg -------------------------------------------------------------------

CAboutDlg::CAboutDlg(platform::Host& host, platform::WindowParent parent) : CDialog(host, kIddAbout, parent) {}

}  // namespace rw
