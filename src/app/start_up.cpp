// Start-up by command-line mode: choose, create, hand over.
#include <memory>

#include "app/app.h"
#include "saver/saver.h"
#include "settings/settings.h"

namespace rw {

namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool IsMode(std::string_view arg, char letter) {
  if (!arg.empty() && (arg.front() == '-' || arg.front() == '/')) arg.remove_prefix(1);
  return !arg.empty() && AsciiLower(arg.front()) == AsciiLower(letter);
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

CSaverApp::CSaverApp(platform::Host& host, CAquaProgram& program) : m_host(host), m_program(program) {}

bool CSaverApp::InitInstance(const std::vector<std::string>& args) {
  m_mode = ChooseMode(args);
  m_nExitCode = 0;
  m_strNotice.clear();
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
  std::string notice = "the settings dialog is not available yet";
  if (!m_strSettingsLocation.empty()) notice += "; the settings are kept in " + m_strSettingsLocation;
  return End(0, std::move(notice));
}

bool CSaverApp::RunPreview(const std::vector<std::string>& /*args*/) {
  // Switched off by the user: the host's frame stays empty, quietly.
  if (ReadPreviewOffScreenProperty(m_host.store()) != 0) return End(0);
  return End(1, "preview mode is not available yet");
}

bool CSaverApp::RunSaver() {
  // The window deletes itself when it is destroyed.
  auto saver = std::make_unique<CSaverWnd>(m_host, &m_program);
  if (!saver->ClaimSingleInstance() && m_host.instance().Signal(kSaverInstanceName)) {
    // One is running already: it comes forward (unless minimised) and this
    // start ends. Without any rendezvous at all the saver runs unguarded
    // rather than not at all.
    return End(0);
  }
  if (!saver->CreateFullScreen()) return End(1, "the full-screen window could not be opened");
  CSaverWnd* wnd = saver.release();
  // What a later start's look-up would find.
  wnd->window()->SetTitle(std::string(kSaverCaption));
  wnd->LoadScene();
  return true;
}

bool CSaverApp::RunPasswordChange() {
  CPasswordChangeDlg dlg(m_host);
  if (dlg.DoModal() == kDoModalFailed) return End(1, "the password dialog could not be opened");
  return End(0);
}

}  // namespace rw
