// The small dialogs on the headless host: the colour swatch follows the
// bars, the interval bar's ends, the music-list choice, the light hours'
// validation, and the templates they are built on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "res/res.h"
#include "settings/settings.h"

namespace rw {
namespace {

using headless::HeadlessHost;
using headless::ModalDialog;
using platform::ControlKind;
using platform::kIdCancel;
using platform::kIdOk;

// Checks ScrollRulePosition against a table for the range 0 to 120. A line moves the position by 1
// and a page by 10. The result is clamped at both ends, so a page left from 5 gives 0 rather than
// -5, and a thumb at 300 gives 120. An end-scroll code leaves the position at 5 although the row
// passes a thumb of 99, so the thumb counts for the two thumb codes alone.
TEST(ScrollRule, CodesMoveWithinTheRange) {
  struct Row {
    int pos, code, thumb, want;
  } rows[] = {
      {5, platform::kSbLineLeft, 0, 4},     {5, platform::kSbLineRight, 0, 6},
      {5, platform::kSbPageLeft, 0, 0},     {5, platform::kSbPageRight, 0, 15},
      {5, platform::kSbThumbTrack, 77, 77}, {5, platform::kSbThumbPosition, 300, 120},
      {5, platform::kSbLeft, 0, 0},         {5, platform::kSbRight, 0, 120},
      {5, platform::kSbEndScroll, 99, 5},   {0, platform::kSbLineLeft, 0, 0},
      {120, platform::kSbLineRight, 0, 120},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(ScrollRulePosition(r.pos, r.code, r.thumb, 0, 120), r.want) << r.pos << " code " << r.code;
  }
}

// Scrolls three bars in turn and samples the swatch after each step, so a bar whose handler forgot
// to repaint would leave the previous colour in the list. The samples are collected in the script
// and compared after DoModal has returned.
TEST(ColorDialog, PresetRedShowsARedSwatchAndEveryBarRepaintsIt) {
  HeadlessHost host;
  CColorDlg dlg(host);
  // The text form carries red in its lowest byte: "ff" parses to 0x0000ff, which the shifts below
  // split into red 255, green 0 and blue 0.
  const std::uint32_t v = ParseHexColor("ff");
  dlg.m_nRed = static_cast<int>(v & 0xff);
  dlg.m_nGreen = static_cast<int>((v >> 8) & 0xff);
  dlg.m_nBlue = static_cast<int>((v >> 16) & 0xff);
  std::vector<int> bars;
  std::vector<gfx::Pixel> swatch;
  host.PushDialogScript([&](ModalDialog& d) {
    bars = {d.ScrollPos(kIdcRed), d.ScrollPos(kIdcGreen), d.ScrollPos(kIdcBlue)};
    swatch.push_back(d.PixelAtItem(kIdcSwatch));
    d.Scroll(kIdcBlue, platform::kSbRight);  // blue to 255
    swatch.push_back(d.PixelAtItem(kIdcSwatch));
    d.Scroll(kIdcGreen, platform::kSbThumbTrack, 128);
    swatch.push_back(d.PixelAtItem(kIdcSwatch));
    // One page down from 255 is 245, or 0xf5, which gives the last expected pixel 0xf580ff.
    d.Scroll(kIdcRed, platform::kSbPageLeft);
    swatch.push_back(d.PixelAtItem(kIdcSwatch));
    d.Click(kIdOk);
  });
  ASSERT_EQ(dlg.DoModal(), kIdOk);
  EXPECT_EQ(bars, (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(swatch, (std::vector<gfx::Pixel>{0xff0000, 0xff00ff, 0xff80ff, 0xf580ff}));
  // Pixels hold red in the high byte but the text form holds blue there, so the same colour reads
  // f580ff on the swatch and ff80f5 here. Swapping the order in either place would exchange red
  // and blue.
  EXPECT_EQ(FormatHexColor(static_cast<std::uint32_t>(dlg.m_nBlue * 65536 + dlg.m_nGreen * 256 + dlg.m_nRed)),
            "ff80f5");
}

// Sets green alone and expects a pure green swatch, so red and blue have to start at 0.
TEST(ColorDialog, OnlyTheSwatchIsPaintedAndAnExposeRepaintsIt) {
  HeadlessHost host;
  CColorDlg dlg(host);
  dlg.m_nGreen = 255;
  host.PushDialogScript([&](ModalDialog& d) {
    const platform::Rect r = d.ItemRect(kIdcSwatch);
    // Probes two opposite corners inside the item's rectangle; the last column and row are x + w -
    // 1 and y + h - 1. The next two checks step one pixel past the right and the bottom edge,
    // where the dialog's face colour must remain.
    EXPECT_EQ(d.PixelAt(r.x, r.y), 0x00ff00u);
    EXPECT_EQ(d.PixelAt(r.x + r.w - 1, r.y + r.h - 1), 0x00ff00u);
    EXPECT_EQ(d.PixelAt(r.x + r.w, r.y), headless::HeadlessDialog::kFace);
    EXPECT_EQ(d.PixelAt(r.x, r.y + r.h), headless::HeadlessDialog::kFace);
    EXPECT_TRUE(d.Expose());
    EXPECT_EQ(d.PixelAtItem(kIdcSwatch), 0x00ff00u);
    d.Click(kIdCancel);
  });
  EXPECT_EQ(dlg.DoModal(), kIdCancel);
}

// The bar drives the edit: each scroll must show up in the edit's text at once, from the preset 30
// to 120 and then to 0. Typing into the edit has to be refused, which SetText reports by returning
// false.
TEST(RandomDataDialog, EndAndHomeAndTheEditCannotBeTyped) {
  HeadlessHost host;
  CRandomDataDlg dlg(host);
  dlg.m_nMinutes = 30;
  std::vector<std::string> shown;
  bool typed = true;
  host.PushDialogScript([&](ModalDialog& d) {
    shown.push_back(d.Text(kIdcMinutes));
    d.Scroll(kIdcMinutesBar, platform::kSbRight);
    shown.push_back(d.Text(kIdcMinutes));
    d.Scroll(kIdcMinutesBar, platform::kSbLeft);
    shown.push_back(d.Text(kIdcMinutes));
    // A page right from 0 gives 10. The refused "77" must not replace it, so 10 is what Enter
    // brings back into the member.
    d.Scroll(kIdcMinutesBar, platform::kSbPageRight);
    typed = d.SetText(kIdcMinutes, "77");
    d.PressEnter();
  });
  ASSERT_EQ(dlg.DoModal(), kIdOk);
  EXPECT_EQ(shown, (std::vector<std::string>{"30", "120", "0"}));
  EXPECT_FALSE(typed);
  EXPECT_EQ(dlg.m_nMinutes, 10);
}

TEST(RandomDataDialog, EscapeCancelsAndThereIsNoCloseBox) {
  HeadlessHost host;
  CRandomDataDlg dlg(host);
  dlg.m_nMinutes = 5;
  bool close_box = true;
  host.PushDialogScript([&](ModalDialog& d) {
    close_box = d.CloseBox();
    d.Scroll(kIdcMinutesBar, platform::kSbRight);
    d.PressEscape();
  });
  EXPECT_EQ(dlg.DoModal(), kIdCancel);
  EXPECT_FALSE(close_box);
  // The recorded run keeps the control's text at the end, so 120 shows that the scroll did take
  // effect before Escape dropped it.
  EXPECT_EQ(host.dialogs().runs().back().text(kIdcMinutes), "120");  // the caller keeps its own value
}

// Each row presets the choice, clicks the buttons in order and then leaves by OK or by the close
// box. A member value of 1 stands for random play and 0 for in order.
TEST(MidiListDialog, TheLastChoiceBeforeOkCountsAndEscapeKeepsTheOld) {
  struct Row {
    int preset;
    std::vector<int> clicks;
    bool ok;
    int want_member;  // what the caller takes (its own value after Cancel)
  } rows[] = {
      {0, {kIdcRandom}, true, 1},
      {1, {kIdcInOrder}, true, 0},
      {0, {kIdcRandom, kIdcInOrder, kIdcRandom}, true, 1},
      {0, {kIdcRandom}, false, 0},
  };
  for (const Row& r : rows) {
    HeadlessHost host;
    CMidiListDlg dlg(host);
    dlg.m_bRandomPlay = r.preset;
    bool preset_shown = false;
    host.PushDialogScript([&](ModalDialog& d) {
      // The two buttons exclude each other: the one matching the preset must be checked and the
      // other one must not.
      preset_shown = d.Checked(r.preset ? kIdcRandom : kIdcInOrder) && !d.Checked(r.preset ? kIdcInOrder : kIdcRandom);
      for (int id : r.clicks) d.Click(id);
      if (r.ok) {
        d.Click(kIdOk);
      } else {
        d.CloseBox();
      }
    });
    const int result = dlg.DoModal();
    EXPECT_TRUE(preset_shown);
    // Mirrors the rule for a caller: the member counts after OK, and after any other result the
    // old value stays. The test therefore makes no claim about the member itself after a cancel.
    const int taken = result == kIdOk ? dlg.m_bRandomPlay : r.preset;
    EXPECT_EQ(taken, r.want_member) << r.clicks.size();
  }
}

// The edits start at 8 and 21, get the row's texts, and OK is clicked. Hours 0 to 23 pass, equal
// hours too, and blanks around a number are tolerated. Empty text, a sign that makes it negative,
// trailing letters, a fraction and a number beyond 32 bits are refused.
TEST(LightDialog, HoursOutsideTheDayAreRefusedWithTheFocusBack) {
  struct Row {
    const char* on;
    const char* off;
    bool accepted;
    int focus;  // the refused edit
  } rows[] = {
      {"7", "7", true, 0},       {"0", "23", true, 0},   {" 8 ", "21", true, 0},
      {"24", "7", false, kIdcOnHour},  {"-1", "7", false, kIdcOnHour}, {"", "7", false, kIdcOnHour},
      {"7", "24", false, kIdcOffHour},  {"7", "", false, kIdcOffHour},   {"7x", "7", false, kIdcOnHour},
      {"1.5", "2", false, kIdcOnHour}, {"99999999999", "2", false, kIdcOnHour},
  };
  for (const Row& r : rows) {
    HeadlessHost host;
    CLightDlg dlg(host);
    dlg.m_nOnHour = 8;
    dlg.m_nOffHour = 21;
    bool open_after_ok = false;
    int focus = 0;
    std::vector<std::string> preset;
    host.PushDialogScript([&](ModalDialog& d) {
      preset = {d.Text(kIdcOnHour), d.Text(kIdcOffHour)};
      d.SetText(kIdcOnHour, r.on);
      d.SetText(kIdcOffHour, r.off);
      d.Click(kIdOk);
      open_after_ok = !d.ended();
      focus = d.Focus();
      // Ends the run for the refused rows, whose dialog is still open. For an accepted row the
      // dialog has already ended, and this click must not turn its OK into a cancel.
      d.Click(kIdCancel);
    });
    const int result = dlg.DoModal();
    EXPECT_EQ(preset, (std::vector<std::string>{"8", "21"}));
    EXPECT_EQ(result == kIdOk, r.accepted) << r.on << "/" << r.off;
    const auto& boxes = host.dialogs().message_boxes();
    if (r.accepted) {
      EXPECT_TRUE(boxes.empty());
      // Parses the row's text for the expected hour, so " 8 " is compared as 8. The member started
      // at 8, which means the rows with 7 and 0 are the ones that show it was written.
      std::int32_t on = 0;
      ASSERT_TRUE(ParseWholeNumber(r.on, on));
      EXPECT_EQ(dlg.m_nOnHour, on);
    } else {
      EXPECT_TRUE(open_after_ok) << r.on << "/" << r.off;
      EXPECT_EQ(focus, r.focus) << r.on << "/" << r.off;
      ASSERT_EQ(boxes.size(), 1u) << r.on << "/" << r.off;  // one message, for the first refused edit
      // The same wording serves a value out of range and a text that is no number, so one search
      // covers all the refused rows.
      EXPECT_NE(boxes[0].text.find("整数"), std::string::npos);
    }
  }
}

TEST(AboutDialog, ShowsTheVersionAndTheProgramIcon) {
  HeadlessHost host;
  CAboutDlg dlg(host);
  host.PushDialogScript([](ModalDialog& d) { d.PressEnter(); });
  EXPECT_EQ(dlg.DoModal(), kIdOk);
  const platform::DialogTemplate* t = FindDialogTemplate(kIddAbout);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->caption, "ﾊﾞｰｼﾞｮﾝ情報");
  EXPECT_EQ(t->point_size, 12);
  bool icon = false, version = false;
  // Looks through the whole control list without relying on its order; either flag stays set once
  // a match is found.
  for (const platform::ControlTemplate& c : t->controls) {
    icon = icon || c.kind == ControlKind::Icon;
    version = version || c.text == "Reefwick Version 1.8e";
  }
  EXPECT_TRUE(icon);
  EXPECT_TRUE(version);
}

// The templates as the dialogs need them: sizes, captions, and the ids the
// code reaches for.
TEST(AuxTemplates, SizesCaptionsAndControls) {
  struct Row {
    int id;
    const char* caption;
    int w, h;
    bool sys_menu;
    std::vector<int> ids;
  } rows[] = {
      {kIddColor, "Color設定", 169, 127, true, {kIdOk, kIdCancel, kIdcSwatch, kIdcRed, kIdcGreen, kIdcBlue}},
      {kIddRandomData, "Random.rwdの設定", 197, 69, false, {kIdOk, kIdcMinutes, kIdcMinutesBar}},
      {kIddMidiList, "MIDIファイルリストの設定", 202, 47, true, {kIdOk, kIdcInOrder, kIdcRandom}},
      {kIddLight, "照明の設定", 165, 79, true, {kIdOk, kIdCancel, kIdcOnHour, kIdcOffHour}},
      {kIddAbout, "ﾊﾞｰｼﾞｮﾝ情報", 140, 115, true, {kIdOk}},
  };
  for (const Row& r : rows) {
    const platform::DialogTemplate* t = FindDialogTemplate(r.id);
    ASSERT_NE(t, nullptr) << r.id;
    EXPECT_EQ(t->caption, r.caption);
    EXPECT_EQ(t->w, r.w) << r.id;
    EXPECT_EQ(t->h, r.h) << r.id;
    // Reduces the flag bit to a bool for comparison with the row. The one template without it is
    // the random-data dialog, whose test above finds no close box; it also lists no cancel button,
    // although Escape still cancels it.
    EXPECT_EQ((t->flags & platform::kDlgSysMenu) != 0, r.sys_menu) << r.id;
    EXPECT_EQ(t->font, "ＭＳ Ｐゴシック");
    std::vector<int> ids;
    for (const platform::ControlTemplate& c : t->controls) {
      // Leaves out the labels and other controls that share the static id, which no code could
      // look up one by one.
      if (c.id != platform::kIdStatic) ids.push_back(c.id);
    }
    // Compares order as well as content, so a control added, dropped or moved in a template fails
    // here. A template change has to be matched in the table above.
    EXPECT_EQ(ids, r.ids) << r.id;
  }
}

}  // namespace
}  // namespace rw
