// Menu resources. Texts are UTF-8, exactly as the menus show them.
#include "res/res.h"

namespace rw {

namespace {

using platform::Menu;
using platform::MenuItem;

MenuItem Command(int id, const char* text) {
  MenuItem item;
  item.id = id;
  item.text = text;
  return item;
}

MenuItem Separator() {
  MenuItem item;
  item.separator = true;
  return item;
}

// The tank's context menu: one popup, in the order it shows.
Menu TankMenu() {
  MenuItem popup;
  popup.text = "Tank";
  popup.submenu = {
      Command(kIdmFeed, "餌をやる"),
      Command(kIdmAllHungry, "全ての魚を空腹に"),
      Command(kIdmSatiety, "満腹度"),
      Separator(),
      Command(kIdmLight, "照明"),
      Command(kIdmLightTimes, "照明を自動で設定"),
      Separator(),
      Command(kIdmSaverMode, "セーバーモード"),
      Command(kIdmWallpaperMode, "壁紙モード"),
      Command(kIdmMinimize, "最小化"),
      Separator(),
      Command(kIdmSettings, "設定の変更..."),
      Separator(),
      Command(kIdmDrawingTime, "描画時間表示"),
      Separator(),
      Command(kIdmEndSaver, "セーバーの終了"),
  };
  Menu m;
  m.items = {popup};
  return m;
}

}  // namespace

const platform::Menu* FindMenuResource(int id) {
  static const Menu tank = TankMenu();
  return id == kIdrTankMenu ? &tank : nullptr;
}

}  // namespace rw
