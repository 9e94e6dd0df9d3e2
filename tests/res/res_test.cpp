// The resources: the string table as the loader hands it out, and the
// dialog templates control by control.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/base.h"
#include "res/res.h"

namespace rw {
namespace {

using platform::ControlKind;
using platform::kCtlPassword;
using platform::kCtlTabStop;
using platform::kIdCancel;
using platform::kIdOk;
using platform::kIdStatic;

// ---- string table --------------------------------------------------------------

TEST(ResStringTest, KnownTextsAreExact) {
  // Texts are compared whole, so a fullwidth letter swapped for its ASCII twin fails here. Id 105,
  // for instance, holds fullwidth "ＭＳ" and a plain space before the rest.
  EXPECT_EQ(LoadResString(109), "RWDファイルがありません。設定画面で正しいRWDファイルを指定して下さい。");
  EXPECT_EQ(LoadResString(105), "ＭＳ ゴシック");
  EXPECT_EQ(LoadResString(108), "魚の満腹度");
  // Halfwidth katakana stay halfwidth: "ﾊﾞ" is U+FF8A U+FF9E.
  EXPECT_EQ(LoadResString(101), "\xef\xbe\x8a\xef\xbe\x9e" "ｰｼﾞｮﾝ情報(ScreenSaver) (&A)...");
  EXPECT_EQ(LoadResString(102),
            "設定のRWDファイルが存在しません。\n正しいパス、ファイル名を設定して下さい。");
}

// An unknown number gives an empty string and no other signal, so a lost entry would look just
// like a gap. The second loop therefore asks that the known ids hold some text; 104 and 106 are
// checked for nothing more than that.
TEST(ResStringTest, UnknownNumbersGiveEmpty) {
  for (int id : {0, 100, 103, 107, 110, 999, -1}) EXPECT_EQ(LoadResString(id), "") << id;
  for (int id : {101, 102, 104, 105, 106, 108, 109}) EXPECT_NE(LoadResString(id), "") << id;
}

// ---- templates -------------------------------------------------------------------

struct ControlRow {
  // The rows below are brace lists that fill these fields by position, so a new field belongs at
  // the end, or every row must change.
  int id;
  ControlKind kind;
  const char* text;
  int x, y, w, h;
  // Compared as a whole value, so a surplus bit fails as well as a missing one.
  std::uint32_t flags;
};

// Controls are matched by position, not by id, because the order in the template is part of what
// is tested and labels share kIdStatic.
void ExpectControls(const platform::DialogTemplate& t, const std::vector<ControlRow>& rows) {
  // The size check must come first, since the loop indexes t.controls by the rows. A mismatch
  // returns from this helper alone; the calling test carries on.
  ASSERT_EQ(t.controls.size(), rows.size()) << t.id;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const platform::ControlTemplate& c = t.controls[i];
    const ControlRow& r = rows[i];
    EXPECT_EQ(c.id, r.id) << t.id << " #" << i;
    EXPECT_EQ(c.kind, r.kind) << t.id << " #" << i;
    EXPECT_EQ(c.text, r.text) << t.id << " #" << i;
    EXPECT_EQ((std::vector<int>{c.x, c.y, c.w, c.h}), (std::vector<int>{r.x, r.y, r.w, r.h})) << t.id << " #" << i;
    EXPECT_EQ(c.flags, r.flags) << t.id << " #" << i;
  }
}

TEST(DialogTemplates, PasswordQuestion) {
  const platform::DialogTemplate* t = FindDialogTemplate(135);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->id, 135);
  EXPECT_EQ(t->caption, "YM's Reefwick ﾊﾟｽﾜｰﾄﾞ");
  EXPECT_EQ(t->w, 187);
  EXPECT_EQ(t->h, 69);
  EXPECT_EQ(t->font, "ＭＳ Ｐゴシック");
  EXPECT_EQ(t->point_size, 9);
  EXPECT_EQ(t->flags, platform::kDlgSysMenu | platform::kDlgModalFrame);
  ExpectControls(*t, {
                         {kIdStatic, ControlKind::Label, "ﾊﾟｽﾜｰﾄﾞの入力", 7, 10, 67, 10, 0},
                         {1028, ControlKind::Edit, "", 7, 25, 173, 15, kCtlTabStop | kCtlPassword},
                         {kIdOk, ControlKind::DefaultButton, "OK", 69, 48, 50, 14, kCtlTabStop},
                     });
}

// The list order differs from the layout: OK and Cancel stand at the right edge (x 190) but come
// first, and the two edits come last. Each edit shares its y, 33 or 51, with the label that names
// it.
TEST(DialogTemplates, PasswordChangeInTabOrder) {
  const platform::DialogTemplate* t = FindDialogTemplate(134);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->id, 134);
  EXPECT_EQ(t->caption, "ﾊﾟｽﾜｰﾄﾞの変更");
  EXPECT_EQ(t->w, 247);
  EXPECT_EQ(t->h, 69);
  EXPECT_EQ(t->font, "ＭＳ Ｐゴシック");
  EXPECT_EQ(t->point_size, 9);
  EXPECT_EQ(t->flags, platform::kDlgSysMenu | platform::kDlgModalFrame);
  ExpectControls(*t, {
                         {kIdOk, ControlKind::DefaultButton, "OK", 190, 7, 50, 14, kCtlTabStop},
                         {kIdCancel, ControlKind::Button, "Cancel", 190, 24, 50, 14, kCtlTabStop},
                         {kIdStatic, ControlKind::Label, "YM's Reefwickｽｸﾘｰﾝｾｰﾊﾞｰのﾊﾟｽﾜｰﾄﾞの変更", 7, 7, 154, 12, 0},
                         {kIdStatic, ControlKind::Label, "新しいﾊﾟｽﾜｰﾄﾞ", 7, 33, 78, 13, 0},
                         {kIdStatic, ControlKind::Label, "新しいﾊﾟｽﾜｰﾄﾞの確認入力", 7, 51, 84, 13, 0},
                         {1028, ControlKind::Edit, "", 90, 33, 87, 13, kCtlTabStop | kCtlPassword},
                         {1029, ControlKind::Edit, "", 90, 51, 87, 13, kCtlTabStop | kCtlPassword},
                     });
}

TEST(DialogTemplates, UnknownIdHasNone) {
  EXPECT_EQ(FindDialogTemplate(0), nullptr);
  EXPECT_EQ(FindDialogTemplate(136000), nullptr);
}

// ---- the tank menu ------------------------------------------------------------------

TEST(ResMenuTest, TheTankMenuIsOnePopupWithItsItemsInOrder) {
  const platform::Menu* menu = FindMenuResource(kIdrTankMenu);
  ASSERT_NE(menu, nullptr);
  // The outer level must hold exactly one entry before items[0] is used; the commands sit in its
  // submenu.
  ASSERT_EQ(menu->items.size(), 1u);
  const std::vector<platform::MenuItem>& items = menu->items[0].submenu;
  struct Row {
    int id;  // 0: a separator
    const char* text;
  };
  // Separators count as entries: twelve commands and four separators make the sixteen items
  // compared below.
  const std::vector<Row> want = {
      {32789, "餌をやる"}, {32793, "全ての魚を空腹に"}, {32796, "満腹度"}, {0, ""},
      {32791, "照明"}, {32792, "照明を自動で設定"}, {0, ""},
      {32781, "セーバーモード"}, {32782, "壁紙モード"}, {32790, "最小化"}, {0, ""},
      {32783, "設定の変更..."}, {0, ""},
      {32797, "描画時間表示"}, {0, ""},
      {32787, "セーバーの終了"},
  };
  ASSERT_EQ(items.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(items[i].separator, want[i].id == 0) << i;
    EXPECT_EQ(items[i].id, want[i].id) << i;
    EXPECT_EQ(items[i].text, want[i].text) << i;
    // The resource carries no state: every entry comes enabled and unmarked, and MakeContextMenu
    // supplies the check marks for the running tank.
    EXPECT_TRUE(items[i].enabled) << i;
    EXPECT_FALSE(items[i].checked) << i;
    EXPECT_TRUE(items[i].submenu.empty()) << i;
  }
  EXPECT_EQ(FindMenuResource(138), nullptr);
}

}  // namespace
}  // namespace rw
