// Dialog templates. Captions and texts are UTF-8; the halfwidth katakana are
// part of the texts and must stay halfwidth. Controls are listed in tab order,
// rectangles in dialog units.
#include <vector>

#include "res/res.h"

namespace rw {

namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogTemplate;
using platform::kCtlGroup;
using platform::kCtlMultiline;
using platform::kCtlPassword;
using platform::kCtlReadOnly;
using platform::kCtlTabStop;
using platform::kDlgAppWindow;
using platform::kDlgModalFrame;
using platform::kDlgSysMenu;
using platform::kIdCancel;
using platform::kIdOk;
using platform::kIdStatic;

// Describes every dialog as plain data and hands the descriptions out by id. One function per
// dialog fills a DialogTemplate with its caption, size, flags and controls; MakeDialogTemplates
// gathers the results in a vector, which FindDialogTemplate builds on its first call, keeps, and
// searches from then on. Nothing here opens a window or reacts to a control, so the ids are what
// ties a template to the code that runs it. All the templates use this one font name, at 9 points
// except for the larger version box.
constexpr const char* kDialogFont = "ＭＳ Ｐゴシック";

// Change of the saver password: the new password and its repetition.
DialogTemplate PasswordChangeDialog() {
  DialogTemplate t;
  t.id = kIddPasswordChange;
  t.caption = "ﾊﾟｽﾜｰﾄﾞの変更";
  t.w = 247;
  t.h = 69;
  t.font = kDialogFont;
  t.point_size = 9;
  t.flags = kDlgSysMenu | kDlgModalFrame;
  // Each entry gives id, kind, text, left, top, width, height and flags. OK starts at 190 and is
  // 50 wide, so it ends at 240, leaving a margin of 7 in a dialog 247 wide. Both edits need
  // kCtlPassword, the repetition as much as the first. The labels share kIdStatic, so they cannot
  // be told apart by id; a text that has to change at run time needs an id of its own.
  t.controls = {
      {kIdOk, ControlKind::DefaultButton, "OK", 190, 7, 50, 14, kCtlTabStop},
      {kIdCancel, ControlKind::Button, "Cancel", 190, 24, 50, 14, kCtlTabStop},
      {kIdStatic, ControlKind::Label, "YM's Reefwickｽｸﾘｰﾝｾｰﾊﾞｰのﾊﾟｽﾜｰﾄﾞの変更", 7, 7, 154, 12, 0},
      {kIdStatic, ControlKind::Label, "新しいﾊﾟｽﾜｰﾄﾞ", 7, 33, 78, 13, 0},
      {kIdStatic, ControlKind::Label, "新しいﾊﾟｽﾜｰﾄﾞの確認入力", 7, 51, 84, 13, 0},
      {kIdcPasswordEdit, ControlKind::Edit, "", 90, 33, 87, 13, kCtlTabStop | kCtlPassword},
      {kIdcPasswordAgainEdit, ControlKind::Edit, "", 90, 51, 87, 13, kCtlTabStop | kCtlPassword},
  };
  return t;
}

// The saver's question for its password. No Cancel button: Escape and the
// close box cancel.
DialogTemplate PasswordDialog() {
  DialogTemplate t;
  t.id = kIddPassword;
  t.caption = "YM's Reefwick ﾊﾟｽﾜｰﾄﾞ";
  t.w = 187;
  t.h = 69;
  t.font = kDialogFont;
  t.point_size = 9;
  t.flags = kDlgSysMenu | kDlgModalFrame;
  // The edit is listed before OK, so it is the first tab stop, unlike in the change dialog, where
  // both buttons come first.
  t.controls = {
      {kIdStatic, ControlKind::Label, "ﾊﾟｽﾜｰﾄﾞの入力", 7, 10, 67, 10, 0},
      {kIdcPasswordEdit, ControlKind::Edit, "", 7, 25, 173, 15, kCtlTabStop | kCtlPassword},
      {kIdOk, ControlKind::DefaultButton, "OK", 69, 48, 50, 14, kCtlTabStop},
  };
  return t;
}

// Fills in everything but the controls, which stay empty until the caller assigns them. The flags
// argument replaces the default instead of adding to it: a dialog that wants one flag more must
// repeat the system menu and the modal frame, and one that passes kDlgModalFrame alone loses the
// system menu.
DialogTemplate Base(int id, const char* caption, int w, int h, std::uint32_t flags = kDlgSysMenu | kDlgModalFrame,
                    int points = 9) {
  DialogTemplate t;
  t.id = id;
  t.caption = caption;
  t.w = w;
  t.h = h;
  t.font = kDialogFont;
  t.point_size = points;
  t.flags = flags;
  return t;
}

// Version information. The three lines under the version are our own.
DialogTemplate AboutDialog() {
  // The flags are the default ones, written out only because the point size comes after them in
  // the parameter list.
  DialogTemplate t = Base(kIddAbout, "ﾊﾞｰｼﾞｮﾝ情報", 140, 115, kDlgSysMenu | kDlgModalFrame, 12);
  // OK is the only tab stop. It is centred by its numbers: 42 plus half of 56 is 70, half of the
  // dialog's width of 140.
  t.controls = {
      {kIdStatic, ControlKind::GroupBox, "", 7, 7, 125, 76, 0},
      {kIdStatic, ControlKind::Icon, "", 13, 19, 21, 20, 0},
      {kIdStatic, ControlKind::Label, "Reefwick Version 1.8e", 37, 25, 86, 8, 0},
      {kIdStatic, ControlKind::Label, "熱帯魚の水槽ｽｸﾘｰﾝｾｰﾊﾞｰ", 37, 38, 92, 8, 0},
      {kIdStatic, ControlKind::Label, "Linux ﾃﾞｽｸﾄｯﾌﾟ版", 37, 51, 92, 8, 0},
      {kIdStatic, ControlKind::Label, "(C) Reefwick 開発ﾁｰﾑ", 37, 64, 92, 8, 0},
      {kIdOk, ControlKind::DefaultButton, "OK", 42, 94, 56, 14, kCtlTabStop},
  };
  return t;
}

// The random list's change interval: the minutes are set with the bar
// only. No system menu, no Cancel: Escape cancels.
DialogTemplate RandomDataDialog() {
  DialogTemplate t = Base(kIddRandomData, "Random.rwdの設定", 197, 69, kDlgModalFrame);
  // The minutes field is read-only but still a tab stop, so the keyboard can reach it without
  // being able to change it. The bar lies right under it, both ending at 79 across.
  t.controls = {
      {kIdOk, ControlKind::DefaultButton, "OK", 140, 7, 50, 14, kCtlTabStop},
      {kIdStatic, ControlKind::Label, "RWDファイルを変更する時間間隔(min)", 7, 7, 117, 8, 0},
      {kIdStatic, ControlKind::Label, "0minで変更しない", 62, 19, 58, 8, 0},
      {kIdcMinutes, ControlKind::Edit, "", 37, 35, 42, 13, kCtlTabStop | kCtlReadOnly},
      {kIdcMinutesBar, ControlKind::HScrollBar, "", 38, 52, 41, 10, kCtlTabStop},
  };
  return t;
}

DialogTemplate MidiListDialog() {
  DialogTemplate t = Base(kIddMidiList, "MIDIファイルリストの設定", 202, 47);
  // kCtlGroup on the first radio button opens the group, and the second belongs to it by following
  // without that flag. Only the first is a tab stop. The group needs no closing entry because the
  // list ends here; a control added after it would need kCtlGroup to stay out.
  t.controls = {
      {kIdOk, ControlKind::DefaultButton, "OK", 145, 7, 50, 14, kCtlTabStop},
      {kIdcInOrder, ControlKind::RadioButton, "リストファイルの順番に演奏", 10, 13, 104, 11, kCtlTabStop | kCtlGroup},
      {kIdcRandom, ControlKind::RadioButton, "リストファイルからランダムに選んで演奏", 10, 26, 129, 11, 0},
  };
  return t;
}

// The fill colour: a swatch (painted by the dialog) and a bar per component.
DialogTemplate ColorDialog() {
  DialogTemplate t = Base(kIddColor, "Color設定", 169, 127);
  // Each colour component is a label and a bar on the same row, the rows 17 units apart (69, 86,
  // 103). The bars carry no range here, so the code running the dialog has to set it.
  t.controls = {
      {kIdOk, ControlKind::DefaultButton, "OK", 110, 7, 50, 14, kCtlTabStop},
      {kIdCancel, ControlKind::Button, "Cancel", 110, 24, 50, 14, kCtlTabStop},
      {kIdcSwatch, ControlKind::ChildArea, "", 7, 7, 44, 49, 0},
      {kIdStatic, ControlKind::Label, "RED", 7, 69, 24, 10, 0},
      {kIdcRed, ControlKind::HScrollBar, "", 32, 69, 75, 12, kCtlTabStop},
      {kIdStatic, ControlKind::Label, "GREEN", 7, 86, 24, 10, 0},
      {kIdcGreen, ControlKind::HScrollBar, "", 32, 86, 75, 12, kCtlTabStop},
      {kIdStatic, ControlKind::Label, "BLUE", 7, 103, 24, 10, 0},
      {kIdcBlue, ControlKind::HScrollBar, "", 32, 103, 75, 12, kCtlTabStop},
  };
  return t;
}

// The light's hours; the same hour twice means switching by hand.
DialogTemplate LightDialog() {
  DialogTemplate t = Base(kIddLight, "照明の設定", 165, 79);
  // Both hour fields can be typed into, unlike the minutes field of the random list. The 0-23 in
  // the label is only text: the template does not limit what is entered, so whoever reads the
  // fields must check it.
  t.controls = {
      {kIdOk, ControlKind::DefaultButton, "OK", 108, 7, 50, 14, kCtlTabStop},
      {kIdCancel, ControlKind::Button, "Cancel", 108, 24, 50, 14, kCtlTabStop},
      {kIdStatic, ControlKind::Label, "ON,OFFが同じ値で手動設定に", 7, 7, 90, 8, 0},
      {kIdStatic, ControlKind::Label, "TIME(0-23)", 34, 26, 34, 8, 0},
      {kIdStatic, ControlKind::Label, "ON", 7, 39, 10, 8, 0},
      {kIdcOnHour, ControlKind::Edit, "", 29, 39, 45, 14, kCtlTabStop},
      {kIdStatic, ControlKind::Label, "OFF", 7, 64, 14, 8, 0},
      {kIdcOffHour, ControlKind::Edit, "", 29, 58, 45, 14, kCtlTabStop},
  };
  return t;
}

// The settings dialog. Besides the classic controls it has kIdcUsePassword, the
// switch the desktop's own screen-saver page held on the classic desktop
// (whether the saver password is asked at all), beside the password button.
DialogTemplate SettingsDialog() {
  DialogTemplate t = Base(kIddSettings, kSettingsDialogCaption, 335, 283, kDlgSysMenu | kDlgModalFrame | kDlgAppWindow);
  // Three flag sets for the long list below. A number field is read-only and no tab stop, so Tab
  // goes straight to the bar listed after it; a path field is read-only too but keeps its tab
  // stop.
  const std::uint32_t box = kCtlTabStop;
  const std::uint32_t number = kCtlReadOnly;
  const std::uint32_t path = kCtlReadOnly | kCtlTabStop;
  // The four background choices form one radio group, from kIdcDesktop, which has kCtlGroup, to
  // kIdcFill. They must stay adjacent and in front of the group box that closes them, or other
  // controls would fall into the group. The check boxes of the middle column step down by 13 units
  // (7, 20, 33 and so on to 150). The two with kCtlMultiline are 19 high instead of 9, giving
  // their longer captions room to wrap.
  t.controls = {
      {kIdOk, ControlKind::DefaultButton, "OK", 273, 7, 55, 14, kCtlTabStop},
      {kIdCancel, ControlKind::Button, "Cancel", 273, 23, 55, 14, kCtlTabStop},
      {kIdcPasswordChange, ControlKind::Button, "ﾊﾟｽﾜｰﾄﾞの変更...", 273, 44, 55, 14, kCtlTabStop},
      {kIdcAbout, ControlKind::Button, "ﾊﾞｰｼﾞｮﾝ情報...", 273, 61, 55, 14, kCtlTabStop},
      {kIdcUsePassword, ControlKind::CheckBox, "ﾊﾟｽﾜｰﾄﾞで保護する", 273, 80, 55, 19, box | kCtlMultiline},
      {kIdcRefresh, ControlKind::Button, "画面の更新", 273, 103, 55, 14, kCtlTabStop},
      {kIdcSound, ControlKind::CheckBox, "ﾎﾟﾝﾌﾟと水の音", 206, 7, 59, 9, box},
      {kIdcBGM, ControlKind::CheckBox, "音楽を奏でる", 206, 20, 59, 9, box},
      {kIdcAiration, ControlKind::CheckBox, "ｴｱﾚｰｼｮﾝをする", 206, 33, 59, 9, box},
      {kIdcYureruMizukusa, ControlKind::CheckBox, "水草を揺らす", 206, 46, 59, 9, box},
      {kIdcSokozuna, ControlKind::CheckBox, "底砂を敷く", 206, 59, 59, 9, box},
      {kIdcPerspective, ControlKind::CheckBox, "手前を下に配置", 206, 72, 59, 9, box},
      {kIdcDrawingTime, ControlKind::CheckBox, "描画時間表示", 206, 85, 62, 9, box},
      {kIdcIgnoreMouse, ControlKind::CheckBox, "ﾏｳｽを無視する", 206, 98, 59, 9, box},
      {kIdcLeftClickMode, ControlKind::CheckBox, "ｸﾘｯｸで壁紙ﾓｰﾄﾞ", 206, 111, 59, 9, box},
      {kIdcBackgroundPowerSave, ControlKind::CheckBox, "壁紙ﾊﾟﾜｰｾｰﾌﾞ", 206, 124, 59, 9, box},
      {kIdcBackgroundSoundOff, ControlKind::CheckBox, "壁紙ﾓｰﾄﾞで消音", 206, 137, 63, 9, box},
      {kIdcPreviewOff, ControlKind::CheckBox, "画面ﾌﾟﾛﾊﾟﾃｨのﾌﾟﾚﾋﾞｭｰｵﾌ", 206, 150, 57, 19, box | kCtlMultiline},
      {kIdStatic, ControlKind::GroupBox, "背景の指定", 271, 121, 57, 61, 0},
      {kIdcDesktop, ControlKind::RadioButton, "ﾃﾞｽｸﾄｯﾌﾟ", 277, 130, 41, 10, kCtlTabStop | kCtlGroup},
      {kIdcImageFile, ControlKind::RadioButton, "画像ﾌｧｲﾙ", 277, 143, 41, 10, 0},
      {kIdcTile, ControlKind::RadioButton, "ﾀｲﾙ表示", 277, 156, 41, 10, 0},
      {kIdcFill, ControlKind::RadioButton, "塗りつぶし", 277, 169, 41, 10, 0},
      // Ends the radio group.
      {kIdStatic, ControlKind::GroupBox, "重ね合わせ処理", 271, 187, 57, 39, kCtlGroup},
      {kIdcOverlap1, ControlKind::CheckBox, "ｱｸｾｻﾘ", 277, 199, 40, 9, box},
      {kIdcOverlap2, ControlKind::CheckBox, "熱帯魚", 277, 212, 35, 9, box},
      {kIdStatic, ControlKind::Label, "魚の数", 7, 180, 24, 9, 0},
      {kIdcFishNo, ControlKind::Edit, "", 33, 177, 36, 12, number},
      {kIdcFishNoBar, ControlKind::HScrollBar, "", 69, 179, 46, 9, kCtlTabStop},
      {kIdStatic, ControlKind::Label, "泡の数", 7, 197, 23, 9, 0},
      {kIdcBubbleNo, ControlKind::Edit, "", 33, 194, 36, 12, number},
      {kIdcBubbleNoBar, ControlKind::HScrollBar, "", 69, 196, 46, 9, kCtlTabStop},
      {kIdStatic, ControlKind::Label, "描画時間(msec)", 126, 180, 48, 9, 0},
      {kIdcInterval, ControlKind::Edit, "", 178, 177, 36, 12, number},
      {kIdcIntervalBar, ControlKind::HScrollBar, "", 215, 179, 46, 9, kCtlTabStop},
      {kIdStatic, ControlKind::Label, "Black Out(min)", 126, 197, 48, 9, 0},
      {kIdcBOTime, ControlKind::Edit, "", 178, 194, 36, 12, number},
      {kIdcBOTimeBar, ControlKind::HScrollBar, "", 215, 196, 46, 9, kCtlTabStop},
      {kIdcEditDataFile, ControlKind::Button, "ﾃﾞｰﾀﾌｧｲﾙの編集", 7, 211, 60, 14, kCtlTabStop},
      {kIdcChooseDataFile, ControlKind::Button, "ﾃﾞｰﾀﾌｧｲﾙ...", 7, 228, 60, 14, kCtlTabStop},
      {kIdcDataFile, ControlKind::Edit, "", 68, 227, 260, 14, path},
      {kIdcChooseWallPaper, ControlKind::Button, "背景画像ﾌｧｲﾙ...", 7, 245, 60, 14, kCtlTabStop},
      {kIdcWallPaper, ControlKind::Edit, "", 68, 245, 260, 14, path},
      {kIdcChooseMusic, ControlKind::Button, "MIDIﾌｧｲﾙ...", 7, 262, 60, 14, kCtlTabStop},
      {kIdcBGMFile, ControlKind::Edit, "", 68, 262, 260, 14, path},
      {kIdcPreview, ControlKind::ChildArea, "", 7, 7, 193, 163, 0},
  };
  return t;
}

// A new dialog must be added here as well, or FindDialogTemplate will not find it. The order does
// not matter as long as the ids differ; with two equal ids the earlier entry would hide the later
// one.
std::vector<DialogTemplate> MakeDialogTemplates() {
  std::vector<DialogTemplate> all;
  all.push_back(AboutDialog());
  all.push_back(SettingsDialog());
  all.push_back(RandomDataDialog());
  all.push_back(PasswordChangeDialog());
  all.push_back(PasswordDialog());
  all.push_back(MidiListDialog());
  all.push_back(ColorDialog());
  all.push_back(LightDialog());
  return all;
}

}  // namespace

// Returns null for an unknown id. Otherwise the pointer leads into the static vector: the caller
// must not free it, and it stays valid between calls because the vector never grows after it is
// built. The language makes the first call's initialisation happen once even when several threads
// arrive together.
const platform::DialogTemplate* FindDialogTemplate(int id) {
  // Built once and never changed afterwards.
  static const std::vector<DialogTemplate> kTemplates = MakeDialogTemplates();
  // The loop variable must be a reference: with a copy, the address returned would be that of a
  // local already gone.
  for (const DialogTemplate& t : kTemplates) {
    if (t.id == id) return &t;
  }
  return nullptr;
}

}  // namespace rw
