#include "platform/qt/app_icon.h"

#include <QDir>
#include <QFileInfo>

namespace rw::qt {

QIcon FindAppIcon(const std::string& tank_directory) {
  QIcon icon;
  if (!tank_directory.empty()) {
    // tanks live in <share>/reefwick/tanks.
    const QDir reefwick = QFileInfo(QString::fromStdString(tank_directory)).dir();
    const QDir share = QFileInfo(reefwick.absolutePath()).dir();
    for (const int n : {16, 32, 48, 64, 128, 256}) {
      const QString built = reefwick.filePath(QStringLiteral("icons/reefwick-%1.png").arg(n));
      const QString installed = share.filePath(QStringLiteral("icons/hicolor/%1x%1/apps/reefwick.png").arg(n));
      if (QFileInfo::exists(built)) {
        icon.addFile(built, QSize(n, n));
      } else if (QFileInfo::exists(installed)) {
        icon.addFile(installed, QSize(n, n));
      }
    }
  }
  if (icon.isNull()) icon = QIcon::fromTheme(QStringLiteral("reefwick"));
  return icon;
}

}  // namespace rw::qt
