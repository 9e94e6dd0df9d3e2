/*
 * Builds modal dialogs from platform templates out of Qt widgets and reports what the user does in
 * them to the template owner's event handler. RunModal creates the dialog, lets the handler
 * initialize it, runs a nested event loop and returns the result that End stored. Widget signals,
 * keys and timers pass through small translators that call the handler only while ended_ is false,
 * since events can still arrive between End and the loop's return. The handler in turn reads and
 * changes controls by their id. Message boxes and the file chooser use Qt's ready-made dialogs,
 * tied to the same owner windows.
 */
#include "platform/qt/dialogs.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QPainter>
#include <QShowEvent>
#include <QWindow>

#include "platform/posix/posix.h"
#include "platform/qt/app_icon.h"

namespace rw::qt {

using platform::ControlKind;
using platform::kIdCancel;
using platform::kIdOk;
using platform::kIdStatic;

namespace {

// MulDiv as the classic desktop rounds it (half away from zero).
int MulDiv(int v, int num, int den) {
  // The product is taken in 64 bits so that it can't overflow, and half of den is added away from
  // zero before the truncating division: 7 * 6 / 4 is 10.5 and gives (42 + 2) / 4 = 11, and -7
  // gives -11. den must be positive. The clamp keeps the result well inside int for later sums.
  const long long p = static_cast<long long>(v) * num;
  const long long q = p >= 0 ? (p + den / 2) / den : (p - den / 2) / den;
  return static_cast<int>(std::clamp<long long>(q, -1000000, 1000000));
}

// Controls without an "&" mnemonic of their own show "&x" as "x" and "&&"
// as "&", as the classic static text does.
QString WithoutMnemonics(const std::string& text) {
  // An "&" is skipped and whatever follows it is copied, so "&Open" gives "Open" and "A&&B" gives
  // "A&B". An "&" at the very end has nothing to mark and stays.
  const QString s = QString::fromStdString(text);
  QString out;
  out.reserve(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] == u'&' && i + 1 < s.size()) ++i;
    out += s[i];
  }
  return out;
}

// A radio button of a group the dialog keeps itself: the system may uncheck
// every button of a group, which an exclusive Qt group would refuse.
class GroupRadioButton final : public QRadioButton {
 public:
  explicit GroupRadioButton(QWidget* parent) : QRadioButton(parent) { setAutoExclusive(false); }
  std::function<void()> on_user_check;

 protected:
  // Qt calls this for a click by the user, before it emits clicked, so the group is already up to
  // date when the dialog reports the click. A setChecked from the program doesn't come through
  // here and leaves the other buttons alone.
  void nextCheckState() override {
    if (on_user_check) {
      on_user_check();
    } else {
      setChecked(true);
    }
  }
};

// A check box whose text wraps within its rectangle.
class WrappingCheckBox final : public QCheckBox {
 public:
  // The check box's own text stays empty; a child label draws it, because QCheckBox can't wrap.
  // The label lets mouse events through so that a click on the text reaches the box.
  explicit WrappingCheckBox(QWidget* parent) : QCheckBox(parent), label_(new QLabel(this)) {
    label_->setWordWrap(true);
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  void SetLabel(const QString& text) { label_->setText(text); }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QCheckBox::resizeEvent(e);
    const int left = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) +
                     style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this);
    // The label takes what is left beside the indicator and its spacing, and never a negative
    // width when the box is narrower than those.
    label_->setGeometry(left, 0, std::max(width() - left, 0), height());
  }
  // With an empty text of its own the box would count only the area near its indicator as a hit;
  // here its whole rectangle, label included, toggles it.
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
  void changeEvent(QEvent* e) override {
    QCheckBox::changeEvent(e);
    if (e->type() == QEvent::EnabledChange) label_->setEnabled(isEnabled());
  }

 private:
  QLabel* label_;
};

// Centre wins when both flags are set, and left is the default. Only the horizontal part is given;
// callers add the vertical one.
Qt::Alignment AlignmentOf(std::uint32_t flags) {
  if (flags & platform::kCtlCenter) return Qt::AlignHCenter;
  if (flags & platform::kCtlRight) return Qt::AlignRight;
  return Qt::AlignLeft;
}

QRect ToQRect(const platform::Rect& r) { return QRect(r.x, r.y, std::max(r.w, 0), std::max(r.h, 0)); }

// Keep the dialog over a window of ours that stays on top, and tie it to
// its owner (without making it a child the owner's deletion would take).
void PlaceOverOwner(QWidget& dialog, QWidget* owner, bool on_top) {
  // This comes before winId(), so that the native window is created with the flag already set.
  if (on_top) dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  if (owner == nullptr) return;
  // Called for its effect: a widget that hasn't been shown has no native window yet, and
  // windowHandle() would return null.
  dialog.winId();
  QWindow* mine = dialog.windowHandle();
  // The owner may be a child widget, so its top-level window is taken. If that one has no native
  // window, the dialog simply stays without an owner.
  QWindow* theirs = owner->window()->windowHandle();
  if (mine != nullptr && theirs != nullptr) mine->setTransientParent(theirs);
}

}  // namespace

// Turns a filter into the form Qt expects: label "Songs" with pattern "*.mid;*.rmi" becomes "Songs
// (*.mid *.rmi)". A blank pattern matches everything, and a blank label leaves the patterns alone.
QString NameFilterFor(const platform::FileFilter& filter) {
  QString patterns = QString::fromStdString(filter.pattern).trimmed();
  patterns.replace(u';', u' ');
  if (patterns.isEmpty()) patterns = QStringLiteral("*");
  const QString label = QString::fromStdString(filter.label).trimmed();
  if (label.isEmpty()) return patterns;
  return label + QStringLiteral(" (") + patterns + QStringLiteral(")");
}

// ---- QtDialog -----------------------------------------------------------------

QtDialog::QtDialog(QtDialogs& dialogs, const platform::DialogTemplate& tpl, platform::DialogEvents& events,
                   QWidget* owner)
    : QDialog(nullptr), dialogs_(dialogs), tpl_(tpl), events_(events) {
  // The font comes first: the base units below are measured from it, all positions depend on those
  // units, and the child widgets inherit it.
  font_ = dialogs.FontFor(tpl.font, tpl.point_size);
  setFont(font_);
  // Base units of the font as the classic desktop measures them: the
  // average width of the Latin letters, and the line height.
  const QFontMetrics fm(font_);
  // The string has 52 letters, so dividing by 26 gives twice the average width, and (n + 1) / 2
  // halves it rounding up. A total of 390 pixels gives 15, then 8. The lower bound of 1 keeps the
  // mapping from collapsing to nothing.
  const int letters = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  base_x_ = std::max((letters / 26 + 1) / 2, 1);
  base_y_ = std::max(fm.height(), 1);

  // CustomizeWindowHint turns off Qt's default title bar buttons, so a dialog without the system
  // menu flag gets a title but no close button.
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (tpl.flags & platform::kDlgSysMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  setWindowFlags(flags);
  setWindowTitle(QString::fromStdString(tpl.caption));
  // The template's size is that of the client area in dialog units. The window is fixed at the
  // mapped size, within the limits the window system sets.
  const platform::Rect client = MapDialogRect({0, 0, std::max(tpl.w, 0), std::max(tpl.h, 0)});
  setFixedSize(std::clamp(client.w, 1, QtWindowSystem::kMaxWindowSide),
               std::clamp(client.h, 1, QtWindowSystem::kMaxWindowSide));
  // Needs the base units for placing the controls and the final width, which FitTexts uses as its
  // outer limit.
  Build();
  // The dialog also stays on top when some window of ours that does so is visible, as that window
  // could otherwise cover it.
  PlaceOverOwner(*this, owner, (tpl.flags & platform::kDlgTopmost) != 0 || dialogs.windows().AnyTopmostVisible());
}

// Timers are left here only when the dialog goes without End, which empties the map.
QtDialog::~QtDialog() {
  for (const auto& [id, qt_id] : timer_of_id_) killTimer(qt_id);
}

// Makes one child widget per template control and keeps them in template order. That order matters
// later: it decides the tab order, the extent of radio groups and which of two controls with the
// same id is found.
void QtDialog::Build() {
  controls_.reserve(tpl_.controls.size());
  for (std::size_t i = 0; i < tpl_.controls.size(); ++i) {
    const platform::ControlTemplate& t = tpl_.controls[i];
    Control c;
    c.t = t;
    c.text = t.text;
    QRect r = ToQRect(MapDialogRect({t.x, t.y, t.w, t.h}));
    const int id = t.id;
    switch (t.kind) {
      case ControlKind::DefaultButton:
      case ControlKind::Button: {
        auto* b = new QPushButton(this);
        // An auto-default button takes over the default look while it has the focus, which matches
        // keyPressEvent, where Enter clicks the focused button.
        b->setAutoDefault(true);
        b->setDefault(t.kind == ControlKind::DefaultButton);
        connect(b, &QPushButton::clicked, this, [this, id] { Clicked(id); });
        c.widget = b;
        break;
      }
      case ControlKind::CheckBox: {
        QCheckBox* b = (t.flags & platform::kCtlMultiline) ? new WrappingCheckBox(this) : new QCheckBox(this);
        connect(b, &QCheckBox::clicked, this, [this, id] { Clicked(id); });
        c.widget = b;
        break;
      }
      case ControlKind::RadioButton: {
        auto* b = new GroupRadioButton(this);
        // Captures the index, not the id, since the group is found by position. The index fits
        // controls_ because each pass of this loop appends exactly one entry.
        b->on_user_check = [this, i] { UserCheckedRadio(i); };
        connect(b, &QRadioButton::clicked, this, [this, id] { Clicked(id); });
        c.widget = b;
        break;
      }
      case ControlKind::GroupBox:
        c.widget = new QGroupBox(this);
        c.widget->setFocusPolicy(Qt::NoFocus);
        break;
      // A label wraps from nearly two lines of height on: with a base height of 16 pixels that is
      // 2 * 16 - 2 = 30. The two pixels allow for rounding and slightly short templates.
      case ControlKind::Label: {
        auto* l = new QLabel(this);
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(AlignmentOf(t.flags) | Qt::AlignTop);
        // Taller than one line: the text wraps as the classic static does.
        l->setWordWrap((t.flags & platform::kCtlMultiline) != 0 || r.height() >= 2 * base_y_ - 2);
        c.widget = l;
        break;
      }
      case ControlKind::Edit: {
        auto* e = new QLineEdit(this);
        e->setReadOnly((t.flags & platform::kCtlReadOnly) != 0);
        if (t.flags & platform::kCtlPassword) e->setEchoMode(QLineEdit::Password);
        e->setAlignment(AlignmentOf(t.flags) | Qt::AlignVCenter);
        e->setTextMargins(1, 0, 1, 0);
        connect(e, &QLineEdit::textEdited, this, [this, id] {
          // Setting the text can't lead here, but an edit can still arrive after End, while the
          // nested loop is winding down.
          if (!ended_) events_.OnCommand(*this, id, platform::Notify::EditChanged);
        });
        c.widget = e;
        break;
      }
      case ControlKind::HScrollBar: {
        auto* bar = new QScrollBar(Qt::Horizontal, this);
        // Qt 6.4 turns a horizontal bar's arrow keys around unless this is off.
        bar->setInvertedControls(false);
        // The range is empty until SetScrollRange is called, so the bar stays at 0 before that.
        bar->setRange(0, 0);
        bar->setSingleStep(1);
        bar->setPageStep(1);
        // Unlike NoContextMenu, this doesn't hand the event on to the parent, so a right click on
        // the bar doesn't open the dialog's system menu.
        bar->setContextMenuPolicy(Qt::PreventContextMenu);
        bar->installEventFilter(this);
        connect(bar, &QScrollBar::actionTriggered, this, [this, id, bar](int action) { BarAction(id, bar, action); });
        // The end of a drag gives two reports: the thumb's final place, then the end of scrolling.
        // eventFilter leaves drags out so that the end isn't reported twice.
        connect(bar, &QScrollBar::sliderReleased, this, [this, id, bar] {
          Scroll(id, platform::kSbThumbPosition, bar->sliderPosition());
          Scroll(id, platform::kSbEndScroll, bar->value());
        });
        c.widget = bar;
        break;
      }
      case ControlKind::Icon: {
        auto* l = new QLabel(this);
        QIcon icon = dialogs_.ProgramIcon();
        // Without a program icon the style's information icon stands in, so the control isn't
        // blank.
        if (icon.isNull()) icon = style()->standardIcon(QStyle::SP_MessageBoxInformation);
        l->setPixmap(icon.pixmap(32, 32));
        r.setSize(QSize(32, 32));  // an icon control takes the icon's size
        c.widget = l;
        break;
      }
      case ControlKind::ChildArea:
        // Only a place: the system puts its own child window over it.
        c.widget = new QWidget(this);
        // The placeholder must not take clicks or focus meant for what is shown over it; ItemRect
        // still gives its place.
        c.widget->setAttribute(Qt::WA_TransparentForMouseEvents);
        c.widget->setFocusPolicy(Qt::NoFocus);
        break;
    }
    c.widget->setGeometry(r);
    // Without the tab stop flag a control can be focused by a click but not by Tab. The tab chain
    // below looks at this policy, so it has to be set by then.
    if (platform::TakesFocus(t.kind)) c.widget->setFocusPolicy((t.flags & platform::kCtlTabStop) ? Qt::StrongFocus : Qt::ClickFocus);
    if (t.flags & platform::kCtlDisabled) c.widget->setEnabled(false);
    controls_.push_back(std::move(c));
    // c has just been moved from, so the stored copy is the one to use.
    ShowText(controls_.back());
  }
  // Runs after the loop because each control is measured against the places of all the others.
  FitTexts();
  QWidget* previous = nullptr;
  for (Control& c : controls_) {
    // Frames and child areas are siblings of the controls inside them, not their parents. Lowering
    // them keeps them from covering those controls.
    if (c.t.kind == ControlKind::GroupBox || c.t.kind == ControlKind::ChildArea) c.widget->lower();
    if (c.widget->focusPolicy() & Qt::TabFocus) {
      // Links each Tab-focusable control to the one before it, so that Tab follows the template's
      // order.
      if (previous != nullptr) QWidget::setTabOrder(previous, c.widget);
      previous = c.widget;
    }
  }
}

// The installed Japanese faces run a little wider than the classic one the
// dialog units were laid out for: a one-line text that would be cut grows
// its control to the right, as far as the next control, the frame around
// it or the dialog's edge allow (never over another control).
void QtDialog::FitTexts() {
  // Works through the controls in order, so one widened earlier counts with its new width when a
  // later one looks for room.
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    Control& c = controls_[i];
    const ControlKind kind = c.t.kind;
    if (c.text.empty() || (c.t.flags & platform::kCtlMultiline) != 0) continue;
    int extra = 0;  // what the control needs beside its text
    if (kind == ControlKind::CheckBox) {
      extra = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, c.widget) +
              style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, c.widget);
    } else if (kind == ControlKind::RadioButton) {
      extra = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, c.widget) +
              style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, c.widget);
    } else if (kind != ControlKind::Label || static_cast<QLabel*>(c.widget)->wordWrap()) {
      // Buttons, edits, scroll bars, icons, frames and wrapped labels keep the width the template
      // gave them.
      continue;
    }
    QRect r = c.widget->geometry();
    // Measured without the mnemonic marks, which take no width on screen; the extra pixel guards
    // against the last letter being clipped.
    const int need = extra + QFontMetrics(c.widget->font()).horizontalAdvance(WithoutMnemonics(c.text)) + 1;
    if (need <= r.width()) continue;
    // The limit is the last pixel column the control may use, as QRect::right() counts it.
    int limit = width() - 1;
    for (std::size_t j = 0; j < controls_.size(); ++j) {
      if (j == i) continue;
      const QRect o = controls_[j].widget->geometry();
      if (controls_[j].t.kind == ControlKind::GroupBox && o.contains(r.topLeft())) {
        limit = std::min(limit, o.right() - 3);  // inside its frame
      } else if (o.top() <= r.bottom() && o.bottom() >= r.top() && o.left() > r.left()) {
        // Only a control that shares some rows with this one and starts further right is in the
        // way.
        limit = std::min(limit, o.left() - 1);
      }
    }
    // A control at left 10 with width 50 that needs 70 would end at 79; with a neighbour at 75 the
    // limit is 74, so it ends there with width 65. The outer max means that a control never
    // shrinks, even when it already overlaps something.
    r.setRight(std::max(r.right(), std::min(r.left() + need - 1, limit)));
    c.widget->setGeometry(r);
  }
}

// Puts the stored text on the widget. Buttons, plain check boxes, radio buttons and frames get it
// with its "&" marks, which Qt turns into shortcuts; labels get it stripped. Kinds without a text
// ignore it.
void QtDialog::ShowText(Control& c) {
  const QString text = QString::fromStdString(c.text);
  switch (c.t.kind) {
    case ControlKind::DefaultButton:
    case ControlKind::Button:
    case ControlKind::RadioButton:
      static_cast<QAbstractButton*>(c.widget)->setText(text);
      break;
    case ControlKind::CheckBox:
      if (auto* wrapping = dynamic_cast<WrappingCheckBox*>(c.widget)) {
        wrapping->SetLabel(WithoutMnemonics(c.text));
      } else {
        static_cast<QCheckBox*>(c.widget)->setText(text);
      }
      break;
    case ControlKind::GroupBox:
      static_cast<QGroupBox*>(c.widget)->setTitle(text);
      break;
    case ControlKind::Label:
      static_cast<QLabel*>(c.widget)->setText(WithoutMnemonics(c.text));
      break;
    case ControlKind::Edit:
      static_cast<QLineEdit*>(c.widget)->setText(text);  // textEdited is the user's only
      break;
    default:
      break;
  }
}

// kIdStatic is shared by controls nobody addresses, so it finds nothing. Of several controls with
// one id the first in the template wins. The pointer leads into controls_ and is valid as long as
// that vector isn't changed.
QtDialog::Control* QtDialog::Find(int id) {
  if (id == kIdStatic) return nullptr;
  for (Control& c : controls_) {
    if (c.t.id == id) return &c;
  }
  return nullptr;
}

const QtDialog::Control* QtDialog::Find(int id) const { return const_cast<QtDialog*>(this)->Find(id); }

// Null for an unknown id and for a control of another kind, so the scroll methods do nothing, or
// return 0, in both cases.
QScrollBar* QtDialog::Bar(int id) const {
  const Control* c = Find(id);
  return c != nullptr && c->t.kind == ControlKind::HScrollBar ? static_cast<QScrollBar*>(c->widget) : nullptr;
}

QWidget* QtDialog::Item(int id) const {
  const Control* c = Find(id);
  return c != nullptr ? c->widget : nullptr;
}

std::vector<QWidget*> QtDialog::Items() const {
  std::vector<QWidget*> out;
  for (const Control& c : controls_) out.push_back(c.widget);
  return out;
}

// An edit is read from its widget, as typing doesn't update the stored text. The others return the
// stored text, with its "&" marks still in it.
std::string QtDialog::GetItemText(int id) const {
  const Control* c = Find(id);
  if (c == nullptr) return {};
  if (c->t.kind == ControlKind::Edit) return static_cast<QLineEdit*>(c->widget)->text().toStdString();
  return c->text;
}

// The control keeps its present width; FitTexts isn't run again for the new text.
void QtDialog::SetItemText(int id, const std::string& text) {
  Control* c = Find(id);
  if (c == nullptr) return;
  c->text = text;
  ShowText(*c);
}

bool QtDialog::IsChecked(int id) const {
  const Control* c = Find(id);
  if (c == nullptr || (c->t.kind != ControlKind::CheckBox && c->t.kind != ControlKind::RadioButton)) return false;
  return static_cast<QAbstractButton*>(c->widget)->isChecked();
}

// For a radio button this changes that one alone: the rest of its group isn't unchecked, and the
// handler gets no command.
void QtDialog::SetChecked(int id, bool checked) {
  Control* c = Find(id);
  if (c == nullptr || (c->t.kind != ControlKind::CheckBox && c->t.kind != ControlKind::RadioButton)) return;
  static_cast<QAbstractButton*>(c->widget)->setChecked(checked);
}

// The ends may come in either order: 5 and 0 give 0 to 5. Qt moves the current position into the
// new range when it falls outside.
void QtDialog::SetScrollRange(int id, int min, int max) {
  if (QScrollBar* bar = Bar(id)) bar->setRange(std::min(min, max), std::max(min, max));
}

// Qt clamps the position to the range, so the range has to be set first. The handler isn't told,
// which lets it call this from OnScroll without a loop.
void QtDialog::SetScrollPos(int id, int pos) {
  if (QScrollBar* bar = Bar(id)) bar->setValue(pos);
}

int QtDialog::GetScrollPos(int id) const {
  const QScrollBar* bar = Bar(id);
  return bar != nullptr ? bar->value() : 0;
}

void QtDialog::EnableItem(int id, bool enabled) {
  if (Control* c = Find(id)) c->widget->setEnabled(enabled);
}

void QtDialog::SetFocusItem(int id) {
  Control* c = Find(id);
  if (c != nullptr && c->widget->focusPolicy() != Qt::NoFocus) c->widget->setFocus(Qt::OtherFocusReason);
}

int QtDialog::FocusItem() const {
  const QWidget* f = focusWidget();
  if (f == nullptr) return kIdStatic;
  for (const Control& c : controls_) {
    // The focus may sit on a child inside a control's widget, which counts as the control itself.
    if (c.widget == f || c.widget->isAncestorOf(f)) return c.t.id;
  }
  return kIdStatic;
}

void QtDialog::FocusFirst() {
  const int i = platform::FirstFocus(static_cast<int>(controls_.size()), [&](int k) {
    const Control& c = controls_[k];
    return platform::FocusCandidate{c.t.id, c.t.kind, c.t.flags, c.widget->isEnabled()};
  });
  // A negative index means that no control can take the focus. The Tab reason makes an edit select
  // its whole text, as when it is reached by Tab.
  if (i >= 0) controls_[i].widget->setFocus(Qt::TabFocusReason);
}

// The first call decides the result and later ones are ignored. Control returns to the caller, so
// a handler goes on running after End; ended_ and the cleared timers keep further events from it.
// Before Run has started there is no loop to leave, and the result is only stored.
void QtDialog::End(int result) {
  if (ended_) return;
  ended_ = true;
  result_ = result;
  for (const auto& [id, qt_id] : timer_of_id_) killTimer(qt_id);
  timer_of_id_.clear();
  id_of_timer_.clear();
  // Leaves the nested loop once control is back in it.
  if (running_) done(result);
}

int QtDialog::Run() {
  // The handler may have called End while initializing; the dialog is then never shown.
  if (ended_) return result_;
  running_ = true;
  exec();
  running_ = false;
  if (!ended_) {  // the loop was left without End (the program is quitting)
    ended_ = true;
    result_ = kIdCancel;
  }
  return result_;
}

// Setting an id that is already running restarts it with the new period. The two maps must stay
// mirror images: one finds the Qt timer to kill, the other the id to report.
void QtDialog::SetTimer(int id, int period_ms) {
  if (ended_) return;
  KillTimer(id);
  const int qt_id = startTimer(std::max(period_ms, platform::kMinTimerPeriodMs), Qt::PreciseTimer);
  if (qt_id == 0) return;
  timer_of_id_[id] = qt_id;
  id_of_timer_[qt_id] = id;
}

void QtDialog::KillTimer(int id) {
  auto it = timer_of_id_.find(id);
  if (it == timer_of_id_.end()) return;
  killTimer(it->second);
  // The Qt id is read through the iterator, so this entry goes before the one the iterator points
  // to.
  id_of_timer_.erase(it->second);
  timer_of_id_.erase(it);
}

// Timers that aren't in the map are Qt's own or the base class's and are passed on.
void QtDialog::timerEvent(QTimerEvent* e) {
  auto it = id_of_timer_.find(e->timerId());
  if (it == id_of_timer_.end()) {
    QDialog::timerEvent(e);
    return;
  }
  if (!ended_) events_.OnTimer(*this, it->second);
}

void QtDialog::AppendSystemMenuItem(int command, const std::string& text) { system_menu_.emplace_back(command, text); }

// Returns whether a menu was shown, not whether something was chosen, so that contextMenuEvent can
// pass on a click when there is no menu.
bool QtDialog::PopUpSystemMenu(const QPoint& global) {
  if (system_menu_.empty() || ended_) return false;
  QMenu menu(this);
  for (std::size_t i = 0; i < system_menu_.size(); ++i) {
    if (i > 0) menu.addSeparator();
    menu.addAction(QString::fromStdString(system_menu_[i].second))->setData(system_menu_[i].first);
  }
  QAction* chosen = menu.exec(global);
  // The menu runs its own event loop, in which a timer's handler may have ended the dialog, so
  // ended_ is tested again. A dismissed menu gives null.
  if (chosen != nullptr && !ended_) events_.OnSysCommand(*this, chosen->data().toInt());
  return true;
}

void QtDialog::BringToFront() {
  raise();
  activateWindow();
}

void QtDialog::SetTitle(const std::string& title) { setWindowTitle(QString::fromStdString(title)); }

platform::Rect QtDialog::MapDialogRect(const platform::Rect& dlu) const {
  // A dialog unit is a quarter of the base width or an eighth of the base height. Edges are
  // mapped, not sizes, so that controls that touch in the template touch on screen. With a base
  // width of 7, x 1 and width 2 give left 2 and right 5, so 3 pixels wide, where the width mapped
  // alone would be 4.
  const int left = MulDiv(dlu.x, base_x_, 4), top = MulDiv(dlu.y, base_y_, 8);
  const int right = MulDiv(dlu.x + dlu.w, base_x_, 4), bottom = MulDiv(dlu.y + dlu.h, base_y_, 8);
  return {left, top, right - left, bottom - top};
}

// The place in pixels, including any widening by FitTexts, and a default Rect for an unknown id.
platform::Rect QtDialog::ItemRect(int id) const {
  const Control* c = Find(id);
  if (c == nullptr) return {};
  const QRect g = c->widget->geometry();
  return {g.x(), g.y(), g.width(), g.height()};
}

// Takes pixels, not dialog units. Nothing is painted at once: the rectangle is clipped to the
// dialog and remembered, because each paintEvent has to draw it again.
void QtDialog::FillRect(const platform::Rect& r, gfx::Pixel color) {
  if (ended_ || r.w <= 0 || r.h <= 0) return;
  const QRect rect = ToQRect(r).intersected(QRect(QPoint(0, 0), size()));
  if (rect.isEmpty()) return;
  // What the new rectangle covers entirely is gone for good.
  std::erase_if(fills_, [&](const Fill& f) { return rect.contains(f.rect); });
  // Fills that only partly overlap aren't merged, so the list is bounded; at 256 the oldest makes
  // room.
  constexpr std::size_t kMaxFills = 256;
  if (fills_.size() >= kMaxFills) fills_.erase(fills_.begin());
  // Only the low 24 bits are used as red, green and blue, so fills are opaque.
  fills_.push_back({rect, QColor::fromRgb(static_cast<QRgb>(color & 0xffffffu))});
  update(rect);
}

void QtDialog::SetProgramIcon() {
  const QIcon icon = dialogs_.ProgramIcon();
  if (!icon.isNull()) setWindowIcon(icon);
}

void QtDialog::paintEvent(QPaintEvent* e) {
  QDialog::paintEvent(e);
  if (fills_.empty()) return;
  QPainter painter(this);
  // Drawn in the order they were added, so later fills lie on top. The child widgets paint after
  // the dialog and stay visible over them.
  for (const Fill& f : fills_) painter.fillRect(f.rect, f.color);
}

void QtDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Show events from the window system, such as restoring a minimized window, don't count, and a
  // second show doesn't repeat the handler's OnShow.
  if (e->spontaneous() || shown_) return;
  shown_ = true;
  // After the show itself: a handler may open a message box or another dialog.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (ended_) return;
        events_.OnShow(*this);
        // OnShow may itself have ended the dialog, hence the second test.
        if (!ended_) events_.OnPaint(*this);
      },
      Qt::QueuedConnection);
}

platform::WindowParent QtDialog::AsParent() {
  platform::WindowParent p;
  // winId() creates the native window if needed. OwnerWidget finds this dialog again from the
  // number, so message boxes can be placed over it.
  p.native = static_cast<platform::NativeId>(winId());
  return p;
}

void QtDialog::Clicked(int id) {
  if (ended_) return;
  const Control* c = Find(id);
  if (c == nullptr) return;
  // Only push buttons turn the OK and Cancel ids into OnOK and OnCancel; a check box or radio
  // button with such an id reports an ordinary command.
  if (c->t.kind == ControlKind::DefaultButton || c->t.kind == ControlKind::Button) {
    if (id == kIdOk) {
      events_.OnOK(*this);
    } else if (id == kIdCancel) {
      events_.OnCancel(*this);
    } else {
      events_.OnCommand(*this, id, platform::Notify::Clicked);
    }
    return;
  }
  events_.OnCommand(*this, id, platform::Notify::Clicked);
}

void QtDialog::UserCheckedRadio(std::size_t index) {
  // A group runs from the nearest control with the group flag, at or before the button, up to the
  // next one that has it, or to the ends of the list. With flags on controls 0 and 3, a click on 1
  // covers 0 to 2 and leaves 1 checked.
  std::size_t begin = index;
  while (begin > 0 && (controls_[begin].t.flags & platform::kCtlGroup) == 0) --begin;
  std::size_t end = index + 1;
  while (end < controls_.size() && (controls_[end].t.flags & platform::kCtlGroup) == 0) ++end;
  for (std::size_t i = begin; i < end; ++i) {
    if (controls_[i].t.kind == ControlKind::RadioButton) {
      static_cast<QAbstractButton*>(controls_[i].widget)->setChecked(i == index);
    }
  }
}

void QtDialog::BarAction(int id, QScrollBar* bar, int action) {
  int code;
  // Arrow and page actions report the position before the move; working out the new one is left to
  // the handler.
  int pos = bar->value();
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = platform::kSbLineRight; break;
    case QAbstractSlider::SliderSingleStepSub: code = platform::kSbLineLeft; break;
    case QAbstractSlider::SliderPageStepAdd: code = platform::kSbPageRight; break;
    case QAbstractSlider::SliderPageStepSub: code = platform::kSbPageLeft; break;
    case QAbstractSlider::SliderToMinimum: code = platform::kSbLeft; break;
    case QAbstractSlider::SliderToMaximum: code = platform::kSbRight; break;
    case QAbstractSlider::SliderMove:
      // Dragging the thumb tracks; anything else that moves it ("scroll
      // here") places it.
      code = bar->isSliderDown() ? platform::kSbThumbTrack : platform::kSbThumbPosition;
      // Read before the slider is put back below, as the requested place would be lost after that.
      pos = bar->sliderPosition();
      break;
    default:
      return;
  }
  // The bar does not move by itself: the system sets its position.
  if (code != platform::kSbThumbTrack) bar->setSliderPosition(bar->value());
  Scroll(id, code, pos);
}

void QtDialog::Scroll(int id, int code, int pos) {
  if (!ended_) events_.OnScroll(*this, id, code, pos);
}

// Queued so that the bar finishes with the release first. The position is read when the call runs,
// and so includes what the handlers have set by then.
void QtDialog::QueueEndScroll(int id) {
  QMetaObject::invokeMethod(
      this, [this, id] { Scroll(id, platform::kSbEndScroll, GetScrollPos(id)); }, Qt::QueuedConnection);
}

bool QtDialog::eventFilter(QObject* watched, QEvent* e) {
  auto* bar = qobject_cast<QScrollBar*>(watched);
  int id = kIdStatic;
  for (const Control& c : controls_) {
    if (c.widget == watched && c.t.kind == ControlKind::HScrollBar) id = c.t.id;
  }
  if (bar == nullptr || id == kIdStatic) return QDialog::eventFilter(watched, e);
  switch (e->type()) {
    case QEvent::Wheel:
      // Swallowed, so the wheel neither moves the bar nor reports anything.
      return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* k = static_cast<QKeyEvent*>(e);
      int code;
      switch (k->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up: code = platform::kSbLineLeft; break;
        case Qt::Key_Right:
        case Qt::Key_Down: code = platform::kSbLineRight; break;
        case Qt::Key_PageUp: code = platform::kSbPageLeft; break;
        case Qt::Key_PageDown: code = platform::kSbPageRight; break;
        case Qt::Key_Home: code = platform::kSbLeft; break;
        case Qt::Key_End: code = platform::kSbRight; break;
        default: return false;  // Tab, Enter, Escape: the dialog's
      }
      if (e->type() == QEvent::KeyPress) {
        // Each automatic repeat of a held key reports another step; only the real release below
        // ends the scrolling.
        Scroll(id, code, bar->value());
      } else if (!k->isAutoRepeat()) {
        QueueEndScroll(id);
      }
      // Consumed, as the bar would otherwise act on the key itself and report the same step again
      // through BarAction.
      return true;
    }
    case QEvent::MouseButtonRelease:
      if (!bar->isSliderDown()) QueueEndScroll(id);  // a drag ends through sliderReleased
      return false;
    default:
      return false;
  }
}

void QtDialog::keyPressEvent(QKeyEvent* e) {
  // Enter on the numeric keypad carries the keypad modifier, which is masked out so that both
  // Enter keys work alike.
  const bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (plain && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
    if (ended_) return;
    // A focused button takes precedence over the default one; its click goes through Clicked.
    if (auto* focused = qobject_cast<QPushButton*>(focusWidget()); focused != nullptr && focused->isEnabled()) {
      focused->click();
      return;
    }
    // Otherwise the first default button with an id of its own answers, and OK when there is none.
    // OnOK is then called even if the template has no OK button, but a disabled target swallows
    // the key.
    int def = kIdOk;
    for (const Control& c : controls_) {
      if (c.t.kind == ControlKind::DefaultButton && c.t.id != kIdStatic) {
        def = c.t.id;
        break;
      }
    }
    const Control* dc = Find(def);
    if (dc != nullptr && !dc->widget->isEnabled()) return;
    if (def == kIdOk) {
      events_.OnOK(*this);
    } else if (def == kIdCancel) {
      events_.OnCancel(*this);
    } else {
      events_.OnCommand(*this, def, platform::Notify::Clicked);
    }
    return;
  }
  if (plain && e->key() == Qt::Key_Escape) {
    if (!ended_) events_.OnCancel(*this);
    return;
  }
  if (e->key() == Qt::Key_Space && e->modifiers() == Qt::AltModifier) {
    PopUpSystemMenu(mapToGlobal(QPoint(0, 0)));
    return;
  }
  QDialog::keyPressEvent(e);
}

void QtDialog::closeEvent(QCloseEvent* e) {
  // Accepting would hide the dialog behind the handler's back. OnCancel is asked instead, and the
  // dialog stays open unless it calls End.
  e->ignore();  // the system ends the run
  if ((tpl_.flags & platform::kDlgSysMenu) != 0 && !ended_) events_.OnCancel(*this);
}

// Replaces QDialog's version, which would close the dialog by itself; here the handler decides.
void QtDialog::reject() {
  if (!ended_) events_.OnCancel(*this);
}

void QtDialog::contextMenuEvent(QContextMenuEvent* e) {
  if (PopUpSystemMenu(e->globalPos())) {
    e->accept();
  } else {
    e->ignore();
  }
}

// ---- QtDialogs ----------------------------------------------------------------

QFont QtDialogs::FontFor(const std::string& face, int point_size) {
  QFont font = QApplication::font();
  if (!face.empty()) {
    // Each face is looked up once and its family remembered, so its file isn't registered with Qt
    // again for every dialog.
    auto it = families_.find(face);
    if (it == families_.end()) {
      // The file the locator names is registered with Qt, so the face
      // renders with exactly that file (fontconfig alone does not match the
      // system's face names).
      const QString wanted = QString::fromStdString(posix::InstalledFamilyFor(face));
      QString family;
      const std::string file = fonts_.FontFileFor(face, 400);
      if (!file.empty()) {
        const int font_id = QFontDatabase::addApplicationFont(QString::fromStdString(file));
        const QStringList families = font_id >= 0 ? QFontDatabase::applicationFontFamilies(font_id) : QStringList();
        // The expected family is preferred if the file holds it, else the file's first one. With
        // no usable file the name itself is left for Qt to match.
        family = families.contains(wanted) ? wanted : (families.isEmpty() ? QString() : families.front());
      }
      if (family.isEmpty()) family = wanted;
      it = families_.emplace(face, family).first;
    }
    font.setFamily(it->second);
  }
  // Sizes outside 1 to 200 fall back to 9 points. At 96 pixels and 72 points to the inch that is
  // 864 / 72 = 12 pixels. A pixel size keeps the layout independent of the screen's own resolution
  // setting.
  const int points = point_size > 0 && point_size <= 200 ? point_size : 9;
  font.setPixelSize(std::max(MulDiv(points, 96, 72), 1));
  return font;
}

QIcon QtDialogs::ProgramIcon() {
  // Looked up on first use and kept, even when it turns out to be a null icon, which callers test
  // for.
  if (!icon_) icon_ = FindAppIcon(tank_dir_);
  return *icon_;
}

// One of our own windows takes precedence over a native id. An id that isn't a Qt widget of this
// program gives null, and the dialog then has no owner.
QWidget* QtDialogs::OwnerWidget(const platform::WindowParent& owner) const {
  if (owner.window != nullptr) return windows_.Of(*owner.window);
  if (owner.native != 0) return QWidget::find(static_cast<WId>(owner.native));
  return nullptr;
}

int QtDialogs::RunModal(const platform::DialogTemplate& tpl, platform::DialogEvents& events,
                        platform::WindowParent owner) {
  // Without a QApplication no widget may be created, so the call counts as cancelled.
  if (qApp == nullptr) return kIdCancel;
  // A guarded pointer, since the handlers may delete that window while the dialog runs.
  const QPointer<QWidget> previous = QApplication::activeWindow();
  auto dialog = std::make_unique<QtDialog>(*this, tpl, events, OwnerWidget(owner));
  running_.push_back(dialog.get());
  // The handler sets up the controls before the dialog is shown. Returning false means that it has
  // placed the focus itself.
  if (events.OnInitDialog(*dialog)) dialog->FocusFirst();
  const int result = dialog->Run();
  // Called while the dialog and its controls still exist, so the handler can read them one last
  // time. The windows placed over it go next, before the dialog itself.
  events.OnDestroy(*dialog);
  windows_.DestroyChildrenOf(dialog.get());
  std::erase(running_, dialog.get());
  dialog->hide();
  dialog.reset();
  // Activation goes back to the window that had it, when that is still there.
  if (QApplication::activeWindow() == nullptr && previous != nullptr && previous->isVisible()) {
    previous->activateWindow();
  }
  return result;
}

int QtDialogs::MessageBox(platform::WindowParent owner, const std::string& text, const std::string& caption,
                          platform::MessageButtons buttons, platform::MessageIcon icon) {
  if (qApp == nullptr) return kIdCancel;
  using platform::MessageButtons;
  QMessageBox::StandardButtons set;
  // first is the button Enter presses at the start; dismissed is the answer when the box closes
  // without a button being recorded.
  QMessageBox::StandardButton first = QMessageBox::Ok, dismissed = QMessageBox::Ok;
  switch (buttons) {
    case MessageButtons::Ok:
      set = QMessageBox::Ok;
      break;
    case MessageButtons::OkCancel:
      set = QMessageBox::Ok | QMessageBox::Cancel;
      dismissed = QMessageBox::Cancel;
      break;
    case MessageButtons::YesNo:
      set = QMessageBox::Yes | QMessageBox::No;
      first = QMessageBox::Yes;
      dismissed = QMessageBox::No;
      break;
    case MessageButtons::YesNoCancel:
      set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
      first = QMessageBox::Yes;
      dismissed = QMessageBox::Cancel;
      break;
    case MessageButtons::RetryCancel:
      set = QMessageBox::Retry | QMessageBox::Cancel;
      first = QMessageBox::Retry;
      dismissed = QMessageBox::Cancel;
      break;
  }
  QMessageBox::Icon qicon = QMessageBox::NoIcon;
  switch (icon) {
    case platform::MessageIcon::None: break;
    case platform::MessageIcon::Information: qicon = QMessageBox::Information; break;
    case platform::MessageIcon::Warning: qicon = QMessageBox::Warning; break;
    case platform::MessageIcon::Error: qicon = QMessageBox::Critical; break;
    case platform::MessageIcon::Question: qicon = QMessageBox::Question; break;
  }
  const QString title =
      caption.empty() ? QGuiApplication::applicationDisplayName() : QString::fromStdString(caption);
  QMessageBox box(qicon, title, QString::fromStdString(text), set);
  // Keeps Qt from reading the text as markup, so "<" and "&" appear as written.
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(first);
  for (QAbstractButton* b : box.buttons()) b->setIcon(QIcon());  // the classic buttons carry only their text
  PlaceOverOwner(box, OwnerWidget(owner), windows_.AnyTopmostVisible());
  box.exec();
  QMessageBox::StandardButton chosen = box.standardButton(box.clickedButton());
  // A box closed without a clicked button yields NoButton, which becomes Cancel, No or, for a lone
  // OK, Ok.
  if (chosen == QMessageBox::NoButton) chosen = dismissed;
  switch (chosen) {
    case QMessageBox::Ok: return kIdOk;
    case QMessageBox::Cancel: return kIdCancel;
    case QMessageBox::Yes: return platform::kIdYes;
    case QMessageBox::No: return platform::kIdNo;
    case QMessageBox::Retry: return platform::kIdRetry;
    default: return dismissed == QMessageBox::Ok ? kIdOk : kIdCancel;
  }
}

std::optional<std::string> QtDialogs::ChooseOpenFile(platform::WindowParent owner,
                                                     const platform::OpenFileOptions& options) {
  if (qApp == nullptr) return std::nullopt;
  QFileDialog dialog(nullptr, QString::fromStdString(options.title));
  // Qt's own dialog speaks the installed Japanese translation; a desktop
  // portal's would follow the desktop's language instead.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Names match in any letter case, as every look-up of the system does.
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
  dialog.setFileMode(options.file_must_exist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  QStringList filters;
  for (const platform::FileFilter& f : options.filters) filters << NameFilterFor(f);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  // The initial name may be a path written with "\" or a bare pattern
  // ("*.rwd"): its folder opens, a plain name is preselected.
  QString initial = QString::fromStdString(options.initial);
  initial.replace(u'\\', u'/');
  if (!initial.isEmpty()) {
    const QFileInfo info(initial);
    const QString folder = initial.contains(u'/') ? info.absolutePath() : QDir::currentPath();
    if (QDir(folder).exists()) dialog.setDirectory(folder);
    const QString name = info.fileName();
    if (!name.isEmpty() && !name.contains(u'*') && !name.contains(u'?')) dialog.selectFile(name);
  }
  PlaceOverOwner(dialog, OwnerWidget(owner), windows_.AnyTopmostVisible());
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  const QFileInfo file(chosen.front());
  // Checked again on the final path, as the file or its folder may not be there; a failed check
  // gives the same empty result as cancelling.
  if (options.file_must_exist && !file.isFile()) return std::nullopt;
  if (options.path_must_exist && !file.dir().exists()) return std::nullopt;
  return chosen.front().toStdString();
}

}  // namespace rw::qt
