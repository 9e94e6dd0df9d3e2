// Start-up by command-line mode: choose, create, hand over.
#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>

#include "app/app.h"
#include "res/res.h"
#include "saver/saver.h"
#include "settings/settings.h"

namespace rw {

namespace {

constexpr const char* kSettingsNotSavedMessage =
    "設定を保存できませんでした。\n"
    "設定ファイルの場所に書き込めるか確かめてください。";

bool ParseDecimal(std::string_view text, platform::NativeId& out) {
  if (text.empty()) return false;
  platform::NativeId v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    const auto d = static_cast<platform::NativeId>(c - '0');
    if (v > (std::numeric_limits<platform::NativeId>::max() - d) / 10) return false;
    v = v * 10 + d;
  }
  out = v;
  return true;
}

bool ParseHex(std::string_view text, platform::NativeId& out) {
  if (text.empty() || text.size() > 16) return false;
  platform::NativeId v = 0;
  for (char c : text) {
    const int d = platform::HexDigitValue(c);
    if (d < 0) return false;
    v = (v << 4) | static_cast<platform::NativeId>(d);
  }
  out = v;
  return true;
}

// An argument quoted for a one-line notice: control characters shown as
// "?", and a long one cut short.
std::string Quoted(std::string_view text) {
  constexpr std::size_t kMax = 40;
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size() && i < kMax; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    out += c < 0x20 || c == 0x7f ? '?' : text[i];
  }
  if (text.size() > kMax) out += "...";
  return out + "\"";
}

}  // namespace

bool ParseWindowId(std::string_view text, bool allow_hex, platform::NativeId& out) {
  platform::NativeId v = 0;
  bool ok = false;
  if (allow_hex && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    ok = ParseHex(text.substr(2), v);
  } else {
    ok = ParseDecimal(text, v);
  }
  if (!ok || v == 0) return false;
  out = v;
  return true;
}

EmbedRequest ReadEmbedOptions(const std::vector<std::string>& args, const char* env_window) {
  EmbedRequest req;
  bool root = false;
  bool window_id = false;
  std::string id_text;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-root" || a == "--root") {
      root = true;
    } else if (a == "-window-id" || a == "--window-id") {
      window_id = true;
      id_text = i + 1 < args.size() ? args[++i] : std::string();
    }
  }
  const bool env_alone = env_window != nullptr && args.size() < 2;
  if (!window_id && !root && !env_alone) return req;
  req.asked = true;
  if (window_id) {
    if (!ParseWindowId(id_text, true, req.window)) {
      req.error = "-window-id needs a window id (decimal or 0x...), not " + Quoted(id_text);
      return req;
    }
  } else if (env_window != nullptr) {
    if (!ParseWindowId(env_window, true, req.window)) {
      req.error = "XSCREENSAVER_WINDOW does not name a window: " + Quoted(env_window);
      return req;
    }
  } else {
    req.root = true;
  }
  req.ok = true;
  return req;
}

bool IsMode(std::string_view arg, char letter) {
  if (!arg.empty() && (arg.front() == '-' || arg.front() == '/')) arg.remove_prefix(1);
  return !arg.empty() && LowerAscii(arg.front()) == LowerAscii(letter);
}

StartMode ChooseMode(const std::vector<std::string>& args) {
  if (args.size() < 2) return StartMode::Settings;
  const std::string& mode = args[1];
  if (IsMode(mode, 'c')) return StartMode::Settings;
  if (IsMode(mode, 'p')) return StartMode::Preview;
  if (IsMode(mode, 's')) return StartMode::Saver;
  if (IsMode(mode, 'a')) return StartMode::PasswordChange;
  return StartMode::None;
}

CSaverApp::CSaverApp(platform::Host& host, AquaProgram& program) : m_host(host), m_program(program) {}

void CSaverApp::SetEmbedWindowVariable(const char* value) {
  m_bHasEmbedVariable = value != nullptr;
  m_strEmbedVariable = value != nullptr ? value : "";
}

bool CSaverApp::InitInstance(const std::vector<std::string>& args) {
  m_nExitCode = 0;
  m_strNotice.clear();
  const EmbedRequest embed = ReadEmbedOptions(args, m_bHasEmbedVariable ? m_strEmbedVariable.c_str() : nullptr);
  if (embed.asked) {
    // Inside a saver daemon's window the tank is a plain picture, like a preview.
    m_mode = StartMode::Preview;
    return RunEmbedded(embed);
  }
  m_mode = ChooseMode(args);
  switch (m_mode) {
    case StartMode::Settings: return RunSettings();
    case StartMode::Preview: return RunPreview(args);
    case StartMode::Saver: return RunSaver();
    case StartMode::PasswordChange: return RunPasswordChange();
    case StartMode::None: break;
  }
  return End(0);
}

bool CSaverApp::End(int code, std::string notice) {
  m_nExitCode = code;
  m_strNotice = std::move(notice);
  return false;
}

bool CSaverApp::RunSettings() {
  CSettingsDlg dlg(m_host, &m_program);
  // One settings dialog per user and display: a second start brings the
  // open one forward. Without any rendezvous it opens unguarded.
  const std::string name = std::string(kSettingsInstanceName) + "@" + m_strDisplay;
  const bool holds = m_host.instance().Claim(name, [&dlg] { dlg.ComeForward(); });
  if (!holds && m_host.instance().Signal(name)) return End(0);
  dlg.LoadSettings();
  const int result = dlg.DoModal();
  if (result == platform::kIdOk) {
    // A failed write is never passed over as saved: the user may try again.
    while (!dlg.SaveSettings()) {
      std::string text = kSettingsNotSavedMessage;
      if (!m_strSettingsLocation.empty()) text += "\n" + m_strSettingsLocation;
      if (m_host.dialogs().MessageBox({}, text, kSettingsDialogCaption, platform::MessageButtons::RetryCancel,
                                      platform::MessageIcon::Error) != platform::kIdRetry) {
        if (holds) m_host.instance().Release(name);
        return End(1, "the settings could not be stored");
      }
    }
  }
  if (holds) m_host.instance().Release(name);
  if (result == kDoModalFailed) return End(1, "the settings dialog could not be opened");
  return End(0);
}

bool CSaverApp::RunPreview(const std::vector<std::string>& args) {
  // Switched off by the user: the host's frame stays empty, quietly.
  if (ReadPreviewOffScreenProperty(m_host.store()) != 0) return End(0);
  const std::string text = args.size() > 2 ? args[2] : std::string();
  platform::NativeId parent = 0;
  if (!ParseWindowId(text, false, parent)) {
    return End(1, "preview: " + Quoted(text) + " is no window id (a decimal number is needed)");
  }
  if (!OpenHostedTank(m_host, m_program, parent, /*daemon=*/false)) {
    return End(1, "preview: there is no window " + std::to_string(parent) + " to show the tank in");
  }
  return true;
}

bool CSaverApp::RunEmbedded(const EmbedRequest& req) {
  if (!req.ok) return End(1, req.error);
  const platform::NativeId parent = req.root ? m_nRootWindow : req.window;
  if (parent == 0) return End(1, "there is no root window to show the tank in");
  if (!OpenHostedTank(m_host, m_program, parent, /*daemon=*/true)) {
    return End(1, "there is no window " + std::to_string(parent) + " to show the tank in");
  }
  return true;
}

bool CSaverApp::RunSaver() {
  std::vector<platform::Rect> monitors = m_host.windows().Monitors();
  if (monitors.empty()) {
    const platform::Size screen = m_host.windows().ScreenSize();
    monitors.push_back({0, 0, screen.w, screen.h});
  }
  // The windows delete themselves when they are destroyed.
  auto saver = std::make_unique<CSaverWnd>(m_host, &m_program);
  if (!saver->ClaimSingleInstance() && m_host.instance().Signal(kSaverInstanceName)) {
    // One is running already: it comes forward (unless minimised) and this
    // start ends. Without any rendezvous at all the saver runs unguarded
    // rather than not at all.
    return End(0);
  }
  if (!saver->CreateFullScreen(monitors.front())) {
    return End(1, "the full-screen window could not be opened");
  }
  // One tank per monitor; they end together. A further monitor whose
  // window cannot be made stays uncovered rather than stopping the saver.
  const auto group = std::make_shared<SaverGroup>(m_host);
  std::vector<CSaverWnd*> windows{saver.release()};
  windows.front()->JoinGroup(group);
  for (std::size_t i = 1; i < monitors.size(); ++i) {
    // Mirrored monitors show one picture: one tank covers them.
    if (std::find(monitors.begin(), monitors.begin() + static_cast<std::ptrdiff_t>(i), monitors[i]) !=
        monitors.begin() + static_cast<std::ptrdiff_t>(i)) {
      continue;
    }
    auto more = std::make_unique<CSaverWnd>(m_host, &m_program);
    if (!more->CreateFullScreen(monitors[i])) continue;
    more->JoinGroup(group);
    windows.push_back(more.release());
  }
  for (CSaverWnd* wnd : windows) {
    // What a later start's look-up would find.
    wnd->window()->SetTitle(std::string(kSaverCaption));
    wnd->LoadScene();
  }
  return true;
}

bool CSaverApp::RunPasswordChange() {
  CPasswordChangeDlg dlg(m_host);
  if (dlg.DoModal() == kDoModalFailed) return End(1, "the password dialog could not be opened");
  return End(0);
}

}  // namespace rw
