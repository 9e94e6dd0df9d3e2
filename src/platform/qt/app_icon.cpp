#include "platform/qt/app_icon.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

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
      const QString& file = QFileInfo::exists(built) ? built : installed;
      // Read as the PNG it is: finding the format out would load every
      // image plugin Qt has, only to ask each whether it can read the file.
      QImageReader reader(file, "png");
      reader.setAutoDetectImageFormat(false);
      if (const QImage image = reader.read(); !image.isNull() && image.size() == QSize(n, n)) {
        icon.addPixmap(QPixmap::fromImage(image));
      }
    }
  }
  if (icon.isNull()) icon = QIcon::fromTheme(QStringLiteral("reefwick"));
  return icon;
}

}  // namespace rw::qt
