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
using platform::kCtlPassword;
using platform::kCtlTabStop;
using platform::kDlgModalFrame;
using platform::kDlgSysMenu;
using platform::kIdCancel;
using platform::kIdOk;
using platform::kIdStatic;

constexpr const char* kDialogFont = "ＭＳ Ｐゴシック";

// Change of the saver password: the new password and its repetition.
DialogTemplate PasswordChangeDialog() {
  DialogTemplate t;
  t.id = 134;
  t.caption = "ﾊﾟｽﾜｰﾄﾞの変更";
  t.w = 247;
  t.h = 69;
  t.font = kDialogFont;
  t.point_size = 9;
  t.flags = kDlgSysMenu | kDlgModalFrame;
  t.controls = {
      {kIdOk, ControlKind::DefaultButton, "OK", 190, 7, 50, 14, kCtlTabStop},
      {kIdCancel, ControlKind::Button, "Cancel", 190, 24, 50, 14, kCtlTabStop},
      {kIdStatic, ControlKind::Label, "YM's Reefwickｽｸﾘｰﾝｾｰﾊﾞｰのﾊﾟｽﾜｰﾄﾞの変更", 7, 7, 154, 12, 0},
      {kIdStatic, ControlKind::Label, "新しいﾊﾟｽﾜｰﾄﾞ", 7, 33, 78, 13, 0},
      {kIdStatic, ControlKind::Label, "新しいﾊﾟｽﾜｰﾄﾞの確認入力", 7, 51, 84, 13, 0},
      {1028, ControlKind::Edit, "", 90, 33, 87, 13, kCtlTabStop | kCtlPassword},
      {1029, ControlKind::Edit, "", 90, 51, 87, 13, kCtlTabStop | kCtlPassword},
  };
  return t;
}

// The saver's question for its password. No Cancel button: Escape and the
// close box cancel.
DialogTemplate PasswordDialog() {
  DialogTemplate t;
  t.id = 135;
  t.caption = "YM's Reefwick ﾊﾟｽﾜｰﾄﾞ";
  t.w = 187;
  t.h = 69;
  t.font = kDialogFont;
  t.point_size = 9;
  t.flags = kDlgSysMenu | kDlgModalFrame;
  t.controls = {
      {kIdStatic, ControlKind::Label, "ﾊﾟｽﾜｰﾄﾞの入力", 7, 10, 67, 10, 0},
      {1028, ControlKind::Edit, "", 7, 25, 173, 15, kCtlTabStop | kCtlPassword},
      {kIdOk, ControlKind::DefaultButton, "OK", 69, 48, 50, 14, kCtlTabStop},
  };
  return t;
}

std::vector<DialogTemplate> MakeDialogTemplates() {
  std::vector<DialogTemplate> all;
  all.push_back(PasswordChangeDialog());
  all.push_back(PasswordDialog());
  return all;
}

}  // namespace

const platform::DialogTemplate* FindDialogTemplate(int id) {
  // Built once and never changed afterwards.
  static const std::vector<DialogTemplate> kTemplates = MakeDialogTemplates();
  for (const DialogTemplate& t : kTemplates) {
    if (t.id == id) return &t;
  }
  return nullptr;
}

}  // namespace rw
