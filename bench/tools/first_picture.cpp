// Starts a program and reports, in milliseconds, when the X screen first
// shows a full new picture: when at least 90 % of a grid of sample points
// differ from what the screen showed before the start. The program is then
// ended (SIGTERM). Used by bench/saver-cpu.sh.
//   first_picture PROGRAM [ARGS...]     (DISPLAY names the screen)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kCols = 48, kRows = 27;

std::vector<unsigned long> Sample(Display* d, Window root, int w, int h) {
  std::vector<unsigned long> out;
  out.reserve(kCols * kRows);
  for (int r = 0; r < kRows; ++r) {
    const int y = (2 * r + 1) * h / (2 * kRows);
    XImage* im = XGetImage(d, root, 0, y, static_cast<unsigned>(w), 1, AllPlanes, ZPixmap);
    for (int c = 0; c < kCols; ++c) out.push_back(im != nullptr ? XGetPixel(im, (2 * c + 1) * w / (2 * kCols), 0) : 0);
    if (im != nullptr) XDestroyImage(im);
  }
  return out;
}

double NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: first_picture PROGRAM [ARGS...]\n");
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) {
    std::fprintf(stderr, "first_picture: no display\n");
    return 2;
  }
  const Window root = DefaultRootWindow(d);
  const int w = DisplayWidth(d, DefaultScreen(d)), h = DisplayHeight(d, DefaultScreen(d));
  const std::vector<unsigned long> before = Sample(d, root, w, h);
  const double t0 = NowMs();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  double found = -1;
  while (NowMs() - t0 < 20000) {
    const std::vector<unsigned long> now = Sample(d, root, w, h);
    std::size_t changed = 0;
    for (std::size_t i = 0; i < now.size(); ++i) changed += now[i] != before[i];
    if (changed * 10 >= now.size() * 9) {
      found = NowMs() - t0;
      break;
    }
    if (waitpid(child, nullptr, WNOHANG) == child) break;
    usleep(2000);
  }
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  if (found < 0) {
    std::fprintf(stderr, "first_picture: no full picture within 20 s\n");
    return 1;
  }
  std::printf("%.0f\n", found);
  return 0;
}
