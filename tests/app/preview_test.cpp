// A tank inside another program's window: which window the command line
// (and the environment) names, what opens there, and how it ends.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "platform/headless/headless.h"
#include "settings/settings.h"

namespace {

namespace hl = rw::headless;
namespace pf = rw::platform;

// The fixture below gives this folder to the headless host as its tank directory, so these tests
// load the tanks from the share folder the build names.
const std::string kTanks = std::string(REEFWICK_SHARE_DIR) + "/tanks";

// Each row parses one text with hex allowed or not. Decimal passes both ways, while "0x1a" gives
// 26 with allow_hex and is refused without it. Signs, blanks, trailing letters, zero and anything
// beyond 64 bits are refused.
TEST(WindowId, DecimalAlwaysHexOnlyWhereAllowed) {
  struct Case {
    const char* text;
    bool allow_hex;
    // nullopt marks a text that must be refused. Zero is refused as well, so no row expects an id
    // of 0.
    std::optional<pf::NativeId> id;
  };
  const Case cases[] = {
      {"123", false, 123},
      {"0", false, std::nullopt},
      {"", false, std::nullopt},
      {"abc", false, std::nullopt},
      {"12a", false, std::nullopt},
      {"-5", false, std::nullopt},
      {"+5", false, std::nullopt},
      {" 5", false, std::nullopt},
      {"0x1a", false, std::nullopt},
      {"0x1a", true, 0x1a},
      {"0X1A", true, 0x1a},
      {"26", true, 26},
      {"0x", true, std::nullopt},
      {"0x0", true, std::nullopt},
      {"0xg1", true, std::nullopt},
      {"18446744073709551615", false, 18446744073709551615ull},
      {"18446744073709551616", false, std::nullopt},  // one beyond 64 bits
      {"0xffffffffffffffff", true, 0xffffffffffffffffull},
      {"0x10000000000000000", true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"" + (c.allow_hex ? " hex" : ""));
    // 7 is a marker that no row expects as a parsed id. A parser that wrote to id before refusing,
    // say 12 for "12a", would fail the second check.
    pf::NativeId id = 7;
    EXPECT_EQ(rw::ParseWindowId(c.text, c.allow_hex, id), c.id.has_value());
    EXPECT_EQ(id, c.id.value_or(7));  // untouched on failure
  }
}

// The option beats the variable, and the variable beats the root window: "-window-id 0x1a" with
// "0x99" in the environment gives 0x1a, and "-root" with "0x2b" gives 0x2b with root false. The
// variable is enough without any option.
TEST(EmbedOptions, WindowIdThenVariableThenRoot) {
  struct Case {
    std::vector<std::string> args;
    const char* env;
    // Three outcomes are told apart: not asked (ok is false too, but that is no error), asked and
    // usable, asked and refused. With root true, window stays 0, because the id must then come
    // from elsewhere.
    bool asked, ok, root;
    pf::NativeId window;
  };
  // A null env is an unset variable and "" a set but empty one. The difference matters for
  // "-root": unset falls back to the root window, empty is refused.
  const Case cases[] = {
      {{"reefwick", "/p", "123"}, nullptr, false, false, false, 0},
      {{"reefwick", "/s"}, "0x1a", false, false, false, 0},  // a classic letter ignores the variable
      {{"reefwick"}, nullptr, false, false, false, 0},
      {{"reefwick", "-window-id", "0x1a"}, nullptr, true, true, false, 0x1a},
      {{"reefwick", "-window-id", "26"}, nullptr, true, true, false, 26},
      {{"reefwick", "-window-id", "0x1a"}, "0x99", true, true, false, 0x1a},
      {{"reefwick", "-window-id"}, nullptr, true, false, false, 0},
      {{"reefwick", "-window-id", "zz"}, nullptr, true, false, false, 0},
      {{"reefwick", "-window-id", "0"}, nullptr, true, false, false, 0},
      {{"reefwick", "-root"}, "0x2b", true, true, false, 0x2b},
      {{"reefwick"}, "43", true, true, false, 43},
      {{"reefwick", "-root"}, nullptr, true, true, true, 0},
      {{"reefwick", "-root"}, "", true, false, false, 0},
      {{"reefwick", "-root"}, "nope", true, false, false, 0},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const std::string& a : c.args) trace += a + " ";
    // A null pointer must not be added to a std::string, so the unset variable gets a text of its
    // own.
    SCOPED_TRACE(trace + "env=" + (c.env != nullptr ? c.env : "(unset)"));
    const rw::EmbedRequest r = rw::ReadEmbedOptions(c.args, c.env);
    EXPECT_EQ(r.asked, c.asked);
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.root, c.root);
    EXPECT_EQ(r.window, c.window);
    // An error text is due only for a request that was made and refused; a plain start has ok
    // false and still no text.
    EXPECT_EQ(r.error.empty(), r.ok || !r.asked) << r.error;
  }
}

class HostedTankTest : public ::testing::Test {
 protected:
  static constexpr pf::NativeId kHost = 0x5000;  // 20480
  rw::AquaProgram program;
  hl::HeadlessHost host;
  // app is built from host and program, so it must be declared after them; members are destroyed
  // in reverse order, so it also goes first.
  rw::CSaverApp app{host, program};

  HostedTankTest() {
    host.files().SetTankDirectory(kTanks);
    host.windows().SetScreenSize({640, 480});
  }

  // Puts the program name in front, as InitInstance expects a whole command line. The result tells
  // only how start-up went, since it is taken before the loop runs; pending work is then handled
  // even after a refusal.
  bool Run(std::vector<std::string> args) {
    args.insert(args.begin(), "reefwick");
    const bool run = app.InitInstance(args);
    host.RunUntilIdle();
    return run;
  }
  std::vector<hl::HeadlessWindow*> Tanks() { return host.windows().ChildrenOf(kHost); }
};

TEST_F(HostedTankTest, PreviewFillsTheHostWindowAndEndsWithIt) {
  ASSERT_TRUE(host.AddForeignWindow(kHost, {160, 120}));
  host.memory_store().Put(rw::kSettingsKeyPath, "BGM", "1");
  ASSERT_TRUE(Run({"/p", "20480"}));
  ASSERT_EQ(Tanks().size(), 1u);
  hl::HeadlessWindow* tank = Tanks()[0];
  EXPECT_TRUE(tank->creation().child);
  // A scaled tank may reach one pixel past the host's edge.
  EXPECT_NEAR(tank->canvas().width(), 160, 1);
  EXPECT_NEAR(tank->canvas().height(), 120, 1);
  // The tank has to outlive a second of the host's clock, so that the quit code checked below can
  // only come from the host window's removal.
  host.Advance(1000);
  EXPECT_FALSE(host.loop().quit_code().has_value());

  // The display-settings page closes: the tank goes and the loop ends.
  ASSERT_TRUE(host.windows().RemoveForeignWindow(kHost));
  host.RunUntilIdle();
  EXPECT_TRUE(tank->destroyed());
  EXPECT_EQ(host.loop().quit_code(), 0);
  EXPECT_TRUE(host.windows().Windows().empty());
}

TEST_F(HostedTankTest, UnusableParentsEndWithAStatusAndOneLine) {
  // The host window does exist, so the "/p 0x5000" row fails for its spelling alone: after "/p" an
  // id is decimal only, and "20480" would open a tank.
  ASSERT_TRUE(host.AddForeignWindow(kHost, {160, 120}));
  app.SetRootWindow(0);
  const std::vector<std::vector<std::string>> cases = {
      {"/p"}, {"/p", "0"}, {"/p", "abc"}, {"/p", "0x5000"}, {"/p", "20481"},  // 20481: nobody's window
      {"-window-id", "0x5001"}, {"-window-id"}, {"-root"},                    // no root window known
      {"/p", "12\nreefwick: fake"}, {"-window-id", std::string(5000, '9')},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args.size() > 1 ? args[0] + " " + args[1] : args[0]);
    EXPECT_FALSE(Run(args));
    EXPECT_NE(app.exit_code(), 0);
    EXPECT_FALSE(app.notice().empty());
    // A refused argument may hold a line break or run to 5000 digits, yet the notice has to stay
    // one short line. It therefore cannot repeat the argument unchanged.
    EXPECT_EQ(app.notice().find('\n'), std::string::npos);
    EXPECT_LT(app.notice().size(), 200u);
    EXPECT_TRUE(host.windows().Windows().empty());
  }
}

TEST_F(HostedTankTest, PreviewSwitchedOffOpensNothingEvenForAGoodHost) {
  ASSERT_TRUE(host.AddForeignWindow(kHost, {160, 120}));
  host.memory_store().Put(rw::kSettingsKeyPath, "PreviewOffScreenProperty", "1");
  // The ids are good, so only the setting stops the tank. Run is false as for a bad parent, but
  // the status is 0 and there is no notice.
  EXPECT_FALSE(Run({"/p", "20480"}));
  EXPECT_EQ(app.exit_code(), 0);
  EXPECT_EQ(app.notice(), "");
  EXPECT_TRUE(host.windows().Windows().empty());
}

TEST_F(HostedTankTest, SaverDaemonWindowsByOptionVariableOrRoot) {
  struct Case {
    std::vector<std::string> args;
    const char* env;
    pf::NativeId root;
  };
  // All rows must lead to kHost. In the third the root is 0x7777, so a tank that preferred the
  // root to the variable would not be among kHost's children.
  const Case cases[] = {
      {{"-window-id", "0x5000"}, nullptr, 0},
      {{"-window-id", "20480"}, nullptr, 0},
      {{"-root"}, "0x5000", 0x7777},
      {{}, "20480", 0},
      {{"-root"}, nullptr, kHost},  // the root window, as the host names it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args[0]);
    ASSERT_TRUE(host.AddForeignWindow(kHost, {640, 480}));
    // Both values are set for every row, null and 0 included, because one app serves all rows and
    // would otherwise keep the last row's choice.
    app.SetEmbedWindowVariable(c.env);
    app.SetRootWindow(c.root);
    ASSERT_TRUE(Run(c.args)) << app.notice();
    ASSERT_EQ(Tanks().size(), 1u);
    EXPECT_EQ(Tanks()[0]->canvas().width(), 640);
    EXPECT_EQ(Tanks()[0]->canvas().height(), 480);
    ASSERT_TRUE(host.windows().RemoveForeignWindow(kHost));
    host.RunUntilIdle();
    EXPECT_TRUE(host.windows().Windows().empty());
  }
}

TEST_F(HostedTankTest, DaemonWindowsAreFilledWhateverTheirShapeAndNeverPause) {
  // Two monitors of different sizes; the second monitor's saver window
  // lies at (0, 0) in its own coordinates.
  host.windows().SetMonitors({{0, 0, 1280, 1024}, {1280, 0, 1920, 1080}});
  host.windows().SetScreenSize({1280, 1024});
  // Nothing of ours is active: a settings page elsewhere has the keyboard.
  host.windows().SetProgramHasNoActiveWindow(true);
  struct Case {
    std::vector<std::string> args;
    pf::Size host, window;
    bool full_scale, swims;
  };
  // Only the first host has the size of a monitor, hence full scale. The "/p" tank keeps the 640 x
  // 480 shape: height 576 gives width 576 * 640 / 480 = 768, and one pixel past each edge makes
  // 769 x 577.
  const Case cases[] = {
      {{"-window-id", "20480"}, {1920, 1080}, {1920, 1080}, true, true},  // the second monitor
      {{"-window-id", "20480"}, {1024, 576}, {1024, 576}, false, true},   // a 16:9 settings preview
      {{"-window-id", "20480"}, {300, 600}, {300, 600}, false, true},     // a tall one
      {{"/p", "20480"}, {1024, 576}, {769, 577}, false, false},          // the display-settings preview
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + std::to_string(c.host.w) + "x" + std::to_string(c.host.h));
    ASSERT_TRUE(host.AddForeignWindow(kHost, c.host));
    ASSERT_TRUE(Run(c.args)) << app.notice();
    ASSERT_EQ(Tanks().size(), 1u);
    hl::HeadlessWindow* tank = Tanks()[0];
    EXPECT_EQ(tank->canvas().width(), c.window.w);
    EXPECT_EQ(tank->canvas().height(), c.window.h);
    // A full-scale tank hides the pointer, a scaled one leaves it.
    EXPECT_EQ(tank->cursor_visible(), !c.full_scale);
    host.Advance(500);
    // This is a copy, since the picture has to be kept while the tank goes on painting; after is
    // only a reference to the current one.
    const rw::gfx::Surface before = tank->presented();
    host.Advance(1000);
    const rw::gfx::Surface& after = tank->presented();
    // One differing pixel proves movement, so both loops stop there. The pictures can be compared
    // point by point because the host keeps its size in between.
    bool moved = false;
    for (int y = 0; y < after.height() && !moved; ++y) {
      for (int x = 0; x < after.width() && !moved; ++x) moved = after.row(y)[x] != before.row(y)[x];
    }
    EXPECT_EQ(moved, c.swims);
    // The next row adds a window under the same id, so this one and its tank have to be gone
    // first.
    ASSERT_TRUE(host.windows().RemoveForeignWindow(kHost));
    host.RunUntilIdle();
  }
}

}  // namespace
