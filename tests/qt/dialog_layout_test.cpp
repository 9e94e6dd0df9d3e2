// Every dialog of the resources as the desktop backend builds it, on Qt's
// offscreen platform: each text fits its control in the dialog's face, every
// character has a glyph in that face, no two controls cover each other, and
// a picture of each dialog is left in the test's folder to be looked at.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

#include "qt_fixture.h"
#include "res/res.h"
#include "settings/settings.h"

namespace rw::test {
namespace {

using platform::ControlKind;

class LookEvents : public platform::DialogEvents {
 public:
  std::function<void(qt::QtDialog&)> script;
  bool OnInitDialog(platform::Dialog& d) override {
    auto& q = dynamic_cast<qt::QtDialog&>(d);
    QTimer::singleShot(0, &q, [this, &q] {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(&q));
      script(q);
      q.End(platform::kIdCancel);
    });
    return true;
  }
};

// Whether every character of text has a glyph in the font itself (no
// substitute face, no empty box).
bool AllGlyphs(const QFont& font, const QString& text) {
  const QFontMetrics fm(font);
  for (const char32_t c : text.toUcs4()) {
    if (c != U' ' && !fm.inFontUcs4(c)) return false;
  }
  return true;
}

QString Plain(const std::string& text) {
  QString s = QString::fromStdString(text);
  s.remove(u'&');
  return s;
}

// Room the text has inside its control, beside an indicator or inside a
// button's frame.
int TextRoom(const QWidget& w, ControlKind kind) {
  const QStyle* style = w.style();
  switch (kind) {
    case ControlKind::CheckBox:
      return w.width() - style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &w) -
             style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, &w);
    case ControlKind::RadioButton:
      return w.width() - style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, &w) -
             style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, &w);
    case ControlKind::Button:
    case ControlKind::DefaultButton:
      return w.width() - 4;  // inside the frame
    case ControlKind::GroupBox:
      return w.width() - 16;
    default:
      return w.width();
  }
}

TEST(DialogLayout, EveryTextFitsInItsFaceAndNoControlsCoverEachOther) {
  for (const int id : {kIddAbout, kIddSettings, kIddRandomData, kIddPasswordChange, kIddPassword, kIddMidiList,
                       kIddColor, kIddLight}) {
    SCOPED_TRACE(id);
    const platform::DialogTemplate* tpl = FindDialogTemplate(id);
    ASSERT_NE(tpl, nullptr);
    LookEvents events;
    events.script = [&](qt::QtDialog& q) {
      const std::vector<QWidget*> items = q.Items();
      ASSERT_EQ(items.size(), tpl->controls.size());
      EXPECT_TRUE(AllGlyphs(q.font(), QString::fromStdString(tpl->caption))) << tpl->caption;
      for (std::size_t i = 0; i < items.size(); ++i) {
        const platform::ControlTemplate& c = tpl->controls[i];
        const QWidget& w = *items[i];
        if (c.text.empty()) continue;
        const QString text = Plain(c.text);
        const QFontMetrics fm(w.font());
        EXPECT_TRUE(AllGlyphs(w.font(), text)) << c.text;
        const int room = TextRoom(w, c.kind);
        const bool wraps = (c.flags & platform::kCtlMultiline) != 0 ||
                           (c.kind == ControlKind::Label && static_cast<const QLabel&>(w).wordWrap());
        if (wraps) {
          const QRect need = fm.boundingRect(QRect(0, 0, room, 1000), Qt::TextWordWrap, text);
          EXPECT_LE(need.width(), room) << c.text;
          EXPECT_LE(need.height(), w.height() + 1) << c.text;
        } else {
          EXPECT_LE(fm.horizontalAdvance(text), room) << c.text << " in " << w.width() << " px";
          EXPECT_LE(fm.height(), w.height() + 3) << c.text;
        }
      }
      // Frames and places hold other controls; the rest stand apart (the
      // ItemRect the system asks for is where the control now is).
      for (std::size_t i = 0; i < items.size(); ++i) {
        for (std::size_t j = i + 1; j < items.size(); ++j) {
          const ControlKind a = tpl->controls[i].kind, b = tpl->controls[j].kind;
          if (a == ControlKind::GroupBox || b == ControlKind::GroupBox || a == ControlKind::ChildArea ||
              b == ControlKind::ChildArea) {
            continue;
          }
          // Two pixels are the rounding of neighbouring dialog-unit edges.
          const QRect both = items[i]->geometry().intersected(items[j]->geometry());
          EXPECT_TRUE(both.isEmpty() || both.width() <= 2 || both.height() <= 2)
              << tpl->controls[i].text << "#" << tpl->controls[i].id << " and " << tpl->controls[j].text << "#"
              << tpl->controls[j].id;
        }
      }
      // Every control lies inside the dialog.
      for (QWidget* w : items) EXPECT_TRUE(q.rect().contains(w->geometry())) << w->metaObject()->className();
      q.grab().save(QStringLiteral("dialog_%1.png").arg(id));
    };
    Host().dialogs().RunModal(*tpl, events, {});
  }
}

// The real colour dialog on the desktop backend: its swatch is painted on
// the dialog itself and follows a bar at once.
class SwatchLook : public CColorDlg {
 public:
  using CColorDlg::CColorDlg;
  std::function<void(qt::QtDialog&)> script;
  bool OnInitDialog(platform::Dialog& d) override {
    const bool focus = CColorDlg::OnInitDialog(d);
    auto& q = dynamic_cast<qt::QtDialog&>(d);
    QTimer::singleShot(0, &q, [this, &q] {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(&q));
      Pump(20);
      script(q);
      q.End(platform::kIdOk);
    });
    return focus;
  }
};

TEST(DialogLayout, TheColourSwatchIsPaintedAndFollowsTheBars) {
  SwatchLook dlg(Host());
  dlg.m_nRed = 255;
  dlg.script = [&](qt::QtDialog& q) {
    const platform::Rect r = q.ItemRect(kIdcSwatch);
    const auto middle = [&] { return q.grab().toImage().pixel(r.x + r.w / 2, r.y + r.h / 2) & 0xffffffu; };
    EXPECT_EQ(middle(), 0xff0000u);
    dlg.OnScroll(q, kIdcBlue, platform::kSbRight, 0);
    EXPECT_EQ(middle(), 0xff00ffu);
    q.grab().save(QStringLiteral("dialog_142_swatch.png"));
  };
  EXPECT_EQ(dlg.DoModal(), platform::kIdOk);
  EXPECT_EQ(dlg.m_nBlue, 255);
}

}  // namespace
}  // namespace rw::test
