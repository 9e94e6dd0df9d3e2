#include "platform/qt/keys.h"

#include <Qt>

#include "platform/window.h"

namespace rw::qt {

int KeyCodeFor(int qt_key) {
  switch (qt_key) {
    case Qt::Key_Backspace: return platform::kKeyBack;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return platform::kKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return platform::kKeyReturn;
    case Qt::Key_Shift: return platform::kKeyShift;
    case Qt::Key_Control: return platform::kKeyControl;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return platform::kKeyMenu;
    case Qt::Key_Escape: return platform::kKeyEscape;
    case Qt::Key_Space: return platform::kKeySpace;
    default: break;
  }
  // Qt numbers letters by their capitals and other printable ASCII keys by
  // their code, as the system wants them.
  if (qt_key >= 0x21 && qt_key <= 0x7e) {
    if (qt_key >= 'a' && qt_key <= 'z') return qt_key - 'a' + 'A';
    return qt_key;
  }
  return platform::kKeyOther;
}

}  // namespace rw::qt
