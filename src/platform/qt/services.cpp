/*
 * Shows platform menus as Qt popups and runs Qt's event loop, remembering a quit that comes too
 * early.
 */
#include "platform/qt/services.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QThread>

namespace rw::qt {

void FillMenu(QMenu& menu, const std::vector<platform::MenuItem>& items) {
  for (const platform::MenuItem& item : items) {
    if (item.separator) {
      menu.addSeparator();
      continue;
    }
    const QString text = QString::fromStdString(item.text);
    if (!item.submenu.empty()) {
      QMenu* sub = menu.addMenu(text);
      sub->setEnabled(item.enabled);
      FillMenu(*sub, item.submenu);
      continue;
    }
    QAction* action = menu.addAction(text);
    action->setData(item.id);
    action->setEnabled(item.enabled);
    if (item.checked) {
      action->setCheckable(true);
      action->setChecked(true);
    }
  }
}

int QtMenus::TrackPopup(platform::Window& owner, const platform::Menu& menu, platform::Point screen) {
  if (qApp == nullptr || menu.items.empty()) return 0;
  QMenu popup(windows_.Of(owner));
  FillMenu(popup, menu.items);
  QAction* chosen = popup.exec(QPoint(screen.x, screen.y));
  // Null means the menu was dismissed without a choice.
  if (chosen == nullptr || !chosen->isEnabled()) return 0;
  bool ok = false;
  const int id = chosen->data().toInt(&ok);
  return ok ? id : 0;
}

int QtLoop::Run() {
  // The remembered quit is used up here, so a later Run really runs.
  if (quit_pending_) {
    quit_pending_ = false;
    return code_;
  }
  if (qApp == nullptr) return code_;
  const int code = QApplication::exec();
  // A Quit inside the loop sets the flag too; left set, it would end the next Run at once.
  quit_pending_ = false;
  return code;
}

void QtLoop::Quit(int code) {
  quit_pending_ = true;
  code_ = code;
  // Only a running loop can be told to exit; otherwise the flag and code wait for Run.
  if (qApp != nullptr && QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(code);
}

}  // namespace rw::qt
