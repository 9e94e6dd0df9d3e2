// X servers made by a test for itself: a virtual framebuffer of one size,
// or a server with the dummy video driver whose RandR monitors the test
// lays out (two monitors of different sizes, without a GPU). Each server
// picks a free display number itself (-displayfd), so tests run side by side.
// Include it after x11_support.h.
#pragma once

#include <string>
#include <vector>

namespace {

struct XServer {
  pid_t pid = -1;
  std::string display;  // ":N"; empty when the server did not start
  std::string dir;      // its scratch folder (config, log)
};

// Starts program with args plus "-displayfd FD" and reads the number the
// server writes there once it accepts connections.
inline XServer StartServer(const std::string& program, std::vector<std::string> args, const std::string& dir,
                           const std::string& log) {
  XServer s;
  s.dir = dir;
  int fds[2];
  if (pipe(fds) != 0) return s;
  args.push_back("-displayfd");
  args.push_back(std::to_string(fds[1]));
  s.pid = Spawn(program, args, log);
  close(fds[1]);
  std::string number;
  char c = 0;
  // The server writes "N\n"; a server that dies closes the pipe.
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  Until(
      [&] {
        while (read(fds[0], &c, 1) == 1) {
          if (c == '\n') return true;
          number += c;
        }
        return !Running(s.pid);
      },
      20000);
  close(fds[0]);
  if (!number.empty() && Running(s.pid)) s.display = ":" + number;
  return s;
}

inline XServer StartXvfb(const std::string& dir, int w, int h) {
  return StartServer("/usr/bin/Xvfb",
                     {"-screen", "0", std::to_string(w) + "x" + std::to_string(h) + "x24", "-nolisten", "tcp",
                      "-noreset"},
                     dir, dir + "/xvfb.log");
}

// The dummy driver's one output, with the framebuffer as large as both
// monitors side by side; the monitors are laid out with RandR afterwards.
inline XServer StartDummyXorg(const std::string& dir, int w, int h) {
  const std::string conf = dir + "/xorg.conf";
  std::ofstream(conf) << "Section \"Device\"\n  Identifier \"dummy\"\n  Driver \"dummy\"\n  VideoRam 256000\n"
                         "EndSection\n"
                         "Section \"Monitor\"\n  Identifier \"mon\"\n  HorizSync 5.0-1000.0\n"
                         "  VertRefresh 5.0-200.0\nEndSection\n"
                         "Section \"Screen\"\n  Identifier \"screen\"\n  Device \"dummy\"\n  Monitor \"mon\"\n"
                         "  DefaultDepth 24\n  SubSection \"Display\"\n    Depth 24\n    Virtual "
                      << w << " " << h << "\n  EndSubSection\nEndSection\n";
  std::filesystem::create_directories(dir + "/conf.d");
  return StartServer("/usr/lib/xorg/Xorg",
                     {"-config", conf, "-configdir", dir + "/conf.d", "-logfile", dir + "/xorg.log", "-nolisten",
                      "tcp", "-noreset", "-novtswitch", "-sharevts"},
                     dir, dir + "/xorg.out");
}

inline void StopServer(XServer& s) {
  if (s.pid <= 0) return;
  kill(s.pid, SIGTERM);
  if (!Wait(s.pid, 5000)) Reap(s.pid);
  s.pid = -1;
}

// Runs a helper program to its end (xrandr, xdotool); its exit status, or
// -1 when it did not end within ms.
inline int RunTool(const std::string& program, const std::vector<std::string>& args, int ms = 10000) {
  const pid_t p = Spawn(program, args, "/dev/null");
  if (p < 0) return -1;
  const std::optional<int> code = Wait(p, ms);
  if (!code) {
    Reap(p);
    return -1;
  }
  return *code;
}

}  // namespace
