// Plumbing for the test programs that start the program on an X server and
// watch it from a connection of their own: spawning and waiting with a
// timeout, a private home for settings, and reading windows and pixels.
// Include it last: Xlib's macros must not meet other headers.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "smoke_check.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

inline void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

inline bool Until(const std::function<bool()>& done, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    Sleep(20);
  }
  return true;
}

// stderr goes to err_file when one is given.
inline pid_t Spawn(const std::string& program, const std::vector<std::string>& args,
                   const std::string& err_file = "") {
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (!err_file.empty()) {
    posix_spawn_file_actions_addopen(&fa, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

// The exit status once the process has ended within ms; nothing while it runs.
inline std::optional<int> Wait(pid_t pid, int ms) {
  std::optional<int> code;
  Until(
      [&] {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return r == pid || r < 0;
      },
      ms);
  return code;
}

inline bool Running(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, WNOHANG) == 0;
}

inline void Reap(pid_t pid) {
  kill(pid, SIGKILL);
  Wait(pid, 2000);
}

// A fresh folder (from a mkdtemp template) for the program's settings and
// rendezvous, so the user's own are never touched; empty when none could be
// made. The spawned program's leak checker is told about the caches Qt,
// fontconfig, glib and D-Bus keep for the life of the process, with the
// same list a sanitizer run of the program uses.
inline std::string MakeHome(std::string tmpl) {
  if (mkdtemp(tmpl.data()) == nullptr) return {};
  const std::string home = tmpl;
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
  unsetenv("REEFWICK_TANK_DIR");  // the bundled tank is found beside the program
  unsetenv("QT_QPA_PLATFORM");
  // The list the sanitizer build's run script ships (scripts/lsan.supp).
  setenv("LSAN_OPTIONS", "suppressions=" REEFWICK_LSAN_SUPPRESSIONS, 1);
  return home;
}

// The viewable children of w.
inline std::vector<::Window> Children(Display* d, ::Window w) {
  std::vector<::Window> out;
  ::Window root_return, parent;
  ::Window* children = nullptr;
  unsigned n = 0;
  if (XQueryTree(d, w, &root_return, &parent, &children, &n) == 0) return out;
  for (unsigned i = 0; i < n; ++i) {
    XWindowAttributes a;
    if (XGetWindowAttributes(d, children[i], &a) != 0 && a.map_state == IsViewable) out.push_back(children[i]);
  }
  if (children != nullptr) XFree(children);
  return out;
}

// The 0xRRGGBB pixels of w's top-left width x height, row by row; empty when
// the server gives no image.
inline std::vector<unsigned long> Pixels(Display* d, ::Window w, int width, int height) {
  std::vector<unsigned long> out;
  XImage* img = XGetImage(d, w, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (img == nullptr) return out;
  out.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) out.push_back(XGetPixel(img, x, y) & 0xffffff);
  }
  XDestroyImage(img);
  return out;
}

// The window's title ("" when it has none).
inline std::string NameOf(Display* d, ::Window w) {
  char* name = nullptr;
  std::string out;
  if (XFetchName(d, w, &name) != 0 && name != nullptr) out = name;
  if (name != nullptr) XFree(name);
  return out;
}

}  // namespace
