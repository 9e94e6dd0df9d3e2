// Sound on Windows: the sequencer's command strings (through a recording
// stand-in for MCI), its notification reaching the window as the system's
// message, and the real wave player and sequencer failing or working
// cleanly (CI's Wine has no sound device).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/recording_events.h"
#include "support/sound_files.h"
#include "support/test_support.h"
#include "win32_support.h"
// Last: its macros would rename the platform's members.
#include <windows.h>
#undef CreateWindow
// After windows.h.
#include <mmsystem.h>

namespace rw {
namespace {

using test::ScratchDir;

struct Sent {
  std::wstring command;
  std::uintptr_t hwnd = 0;
  bool operator==(const Sent&) const = default;
};

// Stands in for the sequencer: records every command and answers with the
// next queued error code (0 when none is queued) and reply.
struct FakeMci {
  std::vector<Sent> sent;
  std::vector<std::uint32_t> errors;
  std::wstring reply = L"stopped  ";
  std::function<void(const std::wstring&, std::uintptr_t)> on_send;

  win32::MciSend Sender() {
    return [this](const std::wstring& command, std::wstring* out, std::uintptr_t hwnd) -> std::uint32_t {
      sent.push_back({command, hwnd});
      if (on_send) on_send(command, hwnd);
      std::uint32_t err = 0;
      if (!errors.empty()) {
        err = errors.front();
        errors.erase(errors.begin());
      }
      if (out != nullptr) *out = err == 0 ? reply : L"";
      return err;
    };
  }
};

// A window of ours as far as sound needs one: a native handle.
class HandleWindow final : public platform::Window {
 public:
  explicit HandleWindow(HWND hwnd) : hwnd_(hwnd), canvas_(1, 1) {}
  gfx::Surface& canvas() override { return canvas_; }
  void Invalidate(const platform::Rect&) override {}
  void SetTimer(int, int) override {}
  void KillTimer(int) override {}
  void Post(int, std::intptr_t, std::intptr_t) override {}
  void SetTitle(const std::string&) override {}
  std::string title() const override { return {}; }
  void Show(bool) override {}
  bool IsVisible() const override { return true; }
  void Minimize() override {}
  void Restore() override {}
  bool IsMinimized() const override { return false; }
  void SetZOrder(platform::ZOrder) override {}
  void BringToFront() override {}
  void ShowCursor(bool) override {}
  void Destroy() override {}
  platform::NativeId native_id() const override { return reinterpret_cast<std::uintptr_t>(hwnd_); }

 private:
  HWND hwnd_;
  gfx::Surface canvas_;
};

std::wstring ShortPath(const std::string& path) {
  wchar_t buf[512] = {};
  const DWORD n = GetShortPathNameW(win32::Widen(path).c_str(), buf, 512);
  return std::wstring(buf, n);
}

// A song file with a long Japanese name: the device is named by its short form.
TEST(Win32Sound, SequencerCommandsNameTheSongByItsShortPath) {
  ScratchDir dir("rw-mci");
  const std::string song = dir.File("水槽の曲 number one.mid");
  ASSERT_TRUE(test::WriteFileBytes(song, "MThd"));
  const std::wstring name = win32::WindowsSound::DeviceName(song);
  ASSERT_FALSE(name.empty());
  EXPECT_EQ(name, ShortPath(song));
  EXPECT_EQ(name.find(L' '), std::wstring::npos);

  FakeMci mci;
  const HWND hwnd = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  HandleWindow window(hwnd);
  {
    win32::WindowsSound sound(mci.Sender());
    EXPECT_TRUE(sound.MidiOpen(song));
    EXPECT_FALSE(sound.MidiOpen(song));  // open already: nothing sent
    EXPECT_TRUE(sound.MidiPlay(song, &window));
    EXPECT_TRUE(sound.MidiPlay(song, nullptr));
    EXPECT_EQ(sound.MidiMode(song), "stopped");
    // The device keeps the name it was opened under, also once the file is gone.
    ASSERT_TRUE(DeleteFileW(win32::Widen(song).c_str()));
    EXPECT_TRUE(sound.MidiClose(song));
    EXPECT_FALSE(sound.MidiClose(song));
    EXPECT_FALSE(sound.MidiPlay(song, &window));
    EXPECT_EQ(sound.MidiMode(song), "");
    EXPECT_FALSE(sound.MidiOpen(song));  // no file, no short form: nothing sent
  }
  const auto h = reinterpret_cast<std::uintptr_t>(hwnd);
  EXPECT_EQ(mci.sent, (std::vector<Sent>{{L"open " + name + L" type sequencer", 0},
                                         {L"play " + name + L" from 0 notify", h},
                                         {L"play " + name + L" from 0", 0},
                                         {L"status " + name + L" mode", 0},
                                         {L"close " + name, 0}}));
  DestroyWindow(hwnd);
}

TEST(Win32Sound, AFailedCommandChangesNothing) {
  ScratchDir dir("rw-mci");
  const std::string song = dir.Write("song.mid", "MThd");
  const std::wstring name = win32::WindowsSound::DeviceName(song);
  constexpr std::uint32_t kDeviceBusy = 263;
  FakeMci mci;
  {
    win32::WindowsSound sound(mci.Sender());
    mci.errors = {kDeviceBusy};
    EXPECT_FALSE(sound.MidiOpen(song));
    EXPECT_FALSE(sound.MidiPlay(song, nullptr));  // not open: nothing sent
    EXPECT_TRUE(sound.MidiOpen(song));            // the next open tries again
    mci.errors = {kDeviceBusy, kDeviceBusy, kDeviceBusy};
    EXPECT_FALSE(sound.MidiPlay(song, nullptr));
    EXPECT_EQ(sound.MidiMode(song), "");
    EXPECT_FALSE(sound.MidiClose(song));
    EXPECT_TRUE(sound.MidiClose(song));  // still open after the failed close
    EXPECT_TRUE(sound.MidiOpen(song));
  }
  // What is still open when the service goes is closed.
  std::vector<std::wstring> commands;
  for (const Sent& s : mci.sent) commands.push_back(s.command);
  EXPECT_EQ(commands, (std::vector<std::wstring>{L"open " + name + L" type sequencer",
                                                 L"open " + name + L" type sequencer", L"play " + name + L" from 0",
                                                 L"status " + name + L" mode", L"close " + name, L"close " + name,
                                                 L"open " + name + L" type sequencer", L"close " + name}));
}

TEST(Win32Sound, OnlyTheSequencersNotificationBecomesTheMidiMessage) {
  struct Case {
    unsigned msg;
    std::uintptr_t w;
    bool mapped;
  };
  const std::vector<Case> cases = {
      {MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, true}, {MM_MCINOTIFY, MCI_NOTIFY_SUPERSEDED, true},
      {MM_MCINOTIFY, MCI_NOTIFY_ABORTED, true},    {MM_MCINOTIFY, MCI_NOTIFY_FAILURE, true},
      {MM_MCINOTIFY - 1, 1, false},                {WM_USER, 1, false},
      {WM_TIMER, 1, false},
  };
  for (const Case& c : cases) {
    const auto m = win32::SoundMessage(c.msg, c.w, 42);
    ASSERT_EQ(m.has_value(), c.mapped) << c.msg;
    if (!m) continue;
    EXPECT_EQ(m->msg, platform::kMsgMidiNotify);
    EXPECT_EQ(m->w, static_cast<std::intptr_t>(c.w));
    EXPECT_EQ(m->l, 42);
  }
  EXPECT_EQ(MCI_NOTIFY_SUCCESSFUL, platform::kMidiSuccessful);
  EXPECT_EQ(MCI_NOTIFY_SUPERSEDED, platform::kMidiSuperseded);
  EXPECT_EQ(MCI_NOTIFY_ABORTED, platform::kMidiAborted);
}

// The end of a song reaches the window that asked for the notification:
// the sequencer posts MM_MCINOTIFY to the HWND given with the play, and
// the window tells its events kMsgMidiNotify with the sequencer's flags.
class Win32SoundToWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::WindowSpec ws;
    ws.rect = {0, 0, 16, 16};
    ws.visible = false;
    window = windows.CreateWindow(ws, ev);
    ASSERT_NE(window, nullptr);
  }
  std::vector<std::string> Told() const {
    std::vector<std::string> out;
    for (const std::string& line : log) {
      if (line.starts_with(kNotify)) out.push_back(line.substr(kNotify.size()));
    }
    return out;
  }
  const std::string kNotify = "w: message " + std::to_string(platform::kMsgMidiNotify) + " ";
  test::Log log;
  test::RecordingEvents ev{log, "w"};
  win32::Win32WindowSystem windows;  // after the events: its windows go first
  platform::Window* window = nullptr;
};

TEST_F(Win32SoundToWindow, TheSongsEndReachesTheWindowThePlayNamed) {
  ScratchDir dir("rw-mci");
  const std::string song = dir.Write("song.mid", "MThd");
  FakeMci mci;
  // As the sequencer does when a notified play ends.
  mci.on_send = [](const std::wstring& command, std::uintptr_t to) {
    if (to != 0 && command.ends_with(L" notify")) {
      PostMessageW(reinterpret_cast<HWND>(to), MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, 7);
    }
  };
  win32::WindowsSound sound(mci.Sender());
  ASSERT_TRUE(sound.MidiOpen(song));
  ASSERT_TRUE(sound.MidiPlay(song, window));
  EXPECT_EQ(mci.sent.back().hwnd, static_cast<std::uintptr_t>(window->native_id()));
  ASSERT_TRUE(test::PumpUntil([&] { return !Told().empty(); }, 5000));
  EXPECT_EQ(Told(), (std::vector<std::string>{std::to_string(platform::kMidiSuccessful)}));

  // A window id that is no window gets a play without notification.
  HandleWindow gone(reinterpret_cast<HWND>(std::uintptr_t{0x7ff0}));
  ASSERT_TRUE(sound.MidiPlay(song, &gone));
  EXPECT_EQ(mci.sent.back(), (Sent{L"play " + win32::WindowsSound::DeviceName(song) + L" from 0", 0}));
}

// The real sequencer and wave player: with a device they work, without one
// they say so; neither hangs nor crashes, and a failure is never success.
// A notified play that was accepted ends with a notification (the song
// ends, or its close breaks it off).
TEST_F(Win32SoundToWindow, TheSystemsPlayersWorkOrFailCleanly) {
  ScratchDir dir("rw-sound");
  const std::string song = dir.File("曲.mid");
  const std::string wave = dir.File("ポンプ.wav");
  ASSERT_TRUE(test::WriteFileBytes(song, test::OneNoteSong(300)));
  ASSERT_TRUE(test::WriteFileBytes(wave, test::NoiseWave(2205)));
  {
    win32::WindowsSound sound;
    const bool opened = sound.MidiOpen(song);
    bool played = false;
    if (opened) {
      EXPECT_EQ(sound.MidiMode(song), "stopped");
      played = sound.MidiPlay(song, window);
      if (played) {
        const std::string mode = sound.MidiMode(song);
        EXPECT_TRUE(mode == "playing" || mode == "stopped") << mode;
      }
      test::PumpMessages(300);
      EXPECT_TRUE(sound.MidiClose(song));
      if (played) {
        EXPECT_TRUE(test::PumpUntil([&] { return !Told().empty(); }, 5000));
      }
    } else {
      EXPECT_EQ(sound.MidiMode(song), "");
      EXPECT_FALSE(sound.MidiPlay(song, window));
      EXPECT_FALSE(sound.MidiClose(song));
    }
    EXPECT_FALSE(sound.MidiOpen(dir.File("missing.mid")));

    const bool devices = waveOutGetNumDevs() > 0;
    EXPECT_EQ(sound.PlayWaveLoop(wave), devices);
    sound.StopWave();
    // Not a wave, a folder, nothing: refused whatever the device.
    EXPECT_FALSE(sound.PlayWaveLoop(dir.Write("text.wav", "not a wave at all")));
    EXPECT_FALSE(sound.PlayWaveLoop(dir.MakeDir("folder.wav")));
    EXPECT_FALSE(sound.PlayWaveLoop(dir.File("missing.wav")));
    EXPECT_FALSE(sound.PlayWaveLoop(""));
    sound.StopWave();
    std::printf("sequencer %s, play %s, told %s, wave devices %u\n", opened ? "opened" : "refused",
                played ? "accepted" : "refused", Told().empty() ? "nothing" : Told()[0].c_str(), waveOutGetNumDevs());
  }
  test::PumpMessages(20);
}

}  // namespace
}  // namespace rw
