// reefwick: the screen saver on the desktop.
//
//   reefwick [/c | /s | /p HANDLE | /a]     (the letter may follow "-" or "/", in any case)
//   reefwick -window-id ID | -root          (inside a saver daemon's window; ID hex 0x... or
//                                            decimal; XSCREENSAVER_WINDOW names it too)
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QSocketNotifier>

#include "app/app.h"
#include "platform/qt/qt_host.h"

namespace {

// The write end of the pipe that turns SIGTERM and SIGINT into a loop
// event; a signal handler can reach nothing but a plain value.
volatile sig_atomic_t g_signal_pipe = -1;

extern "C" void OnEndSignal(int /*sig*/) {
  const int saved = errno;
  const int fd = g_signal_pipe;
  if (fd >= 0) {
    const char c = 1;
    [[maybe_unused]] const ssize_t n = write(fd, &c, 1);
  }
  errno = saved;
}

// Ends the loop cleanly (windows destroyed, sounds stopped) on SIGTERM or
// SIGINT, instead of dying in the middle of a frame.
class EndSignals {
 public:
  EndSignals() {
    if (pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0) {
      fds_[0] = fds_[1] = -1;
      return;
    }
    g_signal_pipe = fds_[1];
    struct sigaction sa {};
    sa.sa_handler = OnEndSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
  }
  ~EndSignals() {
    if (fds_[0] < 0) return;
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    g_signal_pipe = -1;
    close(fds_[0]);
    close(fds_[1]);
  }
  EndSignals(const EndSignals&) = delete;
  EndSignals& operator=(const EndSignals&) = delete;

  // Watches the pipe from the host's loop (a signal that came before is
  // answered at the loop's first turn). The watch must go before the host.
  std::unique_ptr<QSocketNotifier> Watch(rw::platform::EventLoop& loop) {
    if (fds_[0] < 0) return nullptr;
    auto notifier = std::make_unique<QSocketNotifier>(fds_[0], QSocketNotifier::Read);
    const int fd = fds_[0];
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [fd, &loop] {
      char buf[64];
      while (read(fd, buf, sizeof buf) > 0) {
      }
      loop.Quit(0);
    });
    return notifier;
  }

 private:
  int fds_[2] = {-1, -1};
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] != nullptr ? argv[i] : "");
  const char* embed_window = std::getenv("XSCREENSAVER_WINDOW");

  // Any other mode ends at once, without touching the desktop.
  const rw::EmbedRequest embed = rw::ReadEmbedOptions(args, embed_window);
  if (!embed.asked && rw::ChooseMode(args) == rw::StartMode::None) return 0;
  if (std::string why; !rw::qt::QtHost::DesktopAvailable(&why)) {
    std::fprintf(stderr, "reefwick: %s\n", why.c_str());
    return 1;
  }

  EndSignals end_signals;
  // Shared by every tank window of the run; it outlives the host's windows.
  rw::AquaProgram program;
  rw::qt::QtHost host(argc, argv);
  rw::CSaverApp app(host, program);
  app.SetSettingsLocation(host.file_store().path());
  app.SetEmbedWindowVariable(embed_window);
  if (const char* display = std::getenv("DISPLAY")) app.SetDisplayName(display);
  // Only "-root" draws on it; finding it asks the server about every
  // top-level window, which a saver's first picture need not wait for.
  if (embed.root && host.windows().x11() != nullptr) app.SetRootWindow(host.windows().x11()->VirtualRoot());
  // Before start-up, so a modal dialog it runs ends on a signal too.
  const std::unique_ptr<QSocketNotifier> watch = end_signals.Watch(host.loop());
  if (!app.InitInstance(args)) {
    if (!app.notice().empty()) std::fprintf(stderr, "reefwick: %s\n", app.notice().c_str());
    return app.exit_code();
  }
  return host.loop().Run();
}
