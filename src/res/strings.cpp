// The string table. Texts are UTF-8; the halfwidth katakana are part of the
// texts and must stay halfwidth.
#include "res/res.h"

namespace rw {

namespace {

struct ResString {
  int id;
  const char* text;
};

constexpr ResString kStrings[] = {
    // system-menu item of the settings dialog: version information
    {101, "ﾊﾞｰｼﾞｮﾝ情報(ScreenSaver) (&A)..."},
    // the configured tank file does not exist
    {102,
     "設定のRWDファイルが存在しません。\n"
     "正しいパス、ファイル名を設定して下さい。"},
    // the tank editor cannot be found
    {104,
     "YMRWTANK.EXE「水槽(RWDﾌｧｲﾙ)設定ﾌﾟﾛｸﾞﾗﾑ」が見つかりません。\n"
     "YMRWSAVE.scrを立ち上げたﾌｫﾙﾀﾞあるいはRWDﾌｧｲﾙのあるﾌｫﾙﾀﾞに\n"
     "YMRWTANK.EXEﾌｧｲﾙをｺﾋﾟｰして下さい。"},
    // face of the tank's notices and of the drawing-time figure
    {105, "ＭＳ ゴシック"},
    // new password and its repetition differ
    {106,
     "新しいﾊﾟｽﾜｰﾄﾞと再入力したﾊﾟｽﾜｰﾄﾞが一致しません。\n"
     "もう一度新しいﾊﾟｽﾜｰﾄﾞを確認してから入力して下さい。"},
    // caption of the menu's satiety item
    {108, "魚の満腹度"},
    // notice drawn into the tank when its data file is missing
    {109, "RWDファイルがありません。設定画面で正しいRWDファイルを指定して下さい。"},
};

}  // namespace

const char* FindResString(int id) {
  for (const ResString& s : kStrings) {
    if (s.id == id) return s.text;
  }
  return nullptr;
}

}  // namespace rw
