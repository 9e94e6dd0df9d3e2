/*
 * Lets one process hold a name by listening on a unix socket, and lets others reach it with a
 * one-byte message. Claim, Signal and AddressFor build the address from the same folder, scope and
 * name, so two processes meet only when these agree. Listeners and accepted connections sit in one
 * epoll set, which turns readable when Poll has work. Poll accepts, reads the bytes, then runs the
 * callbacks. The maps of claims and waiting connections have no lock, so calls must not overlap.
 */
#include "platform/posix/single_instance.h"

#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace rw::posix {

namespace {

// At most this many signals are taken per Poll, so a flood cannot hold the
// user-interface thread.
constexpr int kMaxAcceptsPerPoll = 64;
// Connections kept waiting for their byte; the oldest go beyond this.
constexpr std::size_t kMaxPending = 16;
constexpr char kSignalByte = 1;

bool IsDirectory(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// File-name-safe form of a name: letters, digits, "-", "_" and "." stay,
// everything else becomes "_".
std::string SafeName(std::string_view name) {
  // Different names can meet at one address: "a/b" and "a:b" both become "a_b". Replacing "/" also
  // keeps the socket file directly inside the folder.
  std::string out;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '_' || c == '.';
    out += ok ? c : '_';
  }
  return out;
}

struct Address {
  sockaddr_un sun{};
  socklen_t len = 0;
  std::string path;  // "" in the abstract namespace
};

// The socket address of a name: a path in dir when it fits, else the
// abstract namespace (whose names we cut to fit).
Address MakeAddress(const std::string& dir, std::string_view name) {
  Address a;
  a.sun.sun_family = AF_UNIX;
  const std::string base = "reefwick-" + std::to_string(static_cast<unsigned long>(geteuid())) + "-" + SafeName(name);
  const std::size_t room = sizeof(a.sun.sun_path);
  if (!dir.empty()) {
    const std::string path = dir + "/" + base + ".sock";
    // The terminating zero needs a byte too: with Linux's 108-byte sun_path, a path of 107
    // characters fits and one of 108 goes to the abstract namespace.
    if (path.size() < room) {
      std::memcpy(a.sun.sun_path, path.c_str(), path.size() + 1);
      a.len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
      a.path = path;
      return a;
    }
  }
  const std::string abstract = base.substr(0, room - 1);
  a.sun.sun_path[0] = '\0';
  std::memcpy(a.sun.sun_path + 1, abstract.data(), abstract.size());
  // A leading zero byte marks an abstract name, and every byte within the length is part of it.
  // Counting the unused tail would therefore give a different address.
  a.len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + abstract.size());
  return a;
}

int NewSocket() { return socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0); }

enum class Probe { Held, Nobody, Unknown };

// Whether something listens at the address: a refused connection means a
// socket file left behind by a dead holder (or nothing at all).
Probe ProbeAddress(const Address& a) {
  const int s = NewSocket();
  if (s < 0) return Probe::Unknown;
  const int rc = connect(s, reinterpret_cast<const sockaddr*>(&a.sun), a.len);
  // Saved at once, because close may overwrite errno.
  const int err = errno;
  close(s);
  // EAGAIN means the listener's queue is full, so somebody does hold the address.
  if (rc == 0 || err == EAGAIN || err == EINPROGRESS) return Probe::Held;
  if (err == ECONNREFUSED || err == ENOENT) return Probe::Nobody;
  // Anything unclear, such as a permission error, stays Unknown, so that Claim leaves the socket
  // file alone.
  return Probe::Unknown;
}

// Compares the user id the kernel recorded for the peer. Abstract names have no file permissions,
// so there this check is what tells users apart.
bool SameUser(int conn) {
  ucred cred{};
  socklen_t len = sizeof cred;
  return getsockopt(conn, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == geteuid();
}

}  // namespace

PosixSingleInstance::PosixSingleInstance(std::string socket_dir, std::string scope)
    : dir_(std::move(socket_dir)), scope_(std::move(scope)) {
  if (dir_.empty()) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A relative path would depend on each process's working directory, so it is passed over and
    // the abstract namespace is used.
    if (runtime != nullptr && runtime[0] == '/' && IsDirectory(runtime)) dir_ = runtime;
  }
  while (dir_.size() > 1 && dir_.back() == '/') dir_.pop_back();
  epoll_fd_ = epoll_create1(EPOLL_CLOEXEC);
}

PosixSingleInstance::~PosixSingleInstance() {
  for (Pending& p : pending_) close(p.fd);
  pending_.clear();
  for (auto& [name, held] : held_) Drop(held);
  held_.clear();
  // Closed last, since Drop still takes each listener out of the set.
  if (epoll_fd_ >= 0) close(epoll_fd_);
}

std::string PosixSingleInstance::AddressFor(std::string_view name) const {
  const Address a = MakeAddress(dir_, scope_.empty() ? std::string(name) : scope_ + "-" + std::string(name));
  if (!a.path.empty()) return a.path;
  std::string out(1, '@');
  out.append(a.sun.sun_path + 1, a.len - offsetof(sockaddr_un, sun_path) - 1);
  return out;
}

bool PosixSingleInstance::Claim(std::string_view name, std::function<void()> on_signal) {
  const std::string key(name);
  // Claiming a name already held here only swaps the callback; the socket stays.
  if (auto it = held_.find(key); it != held_.end()) {
    it->second.on_signal = std::move(on_signal);
    return true;
  }
  const Address a = MakeAddress(dir_, scope_.empty() ? std::string(name) : scope_ + "-" + std::string(name));
  const int s = NewSocket();
  if (s < 0) return false;
  // The bind decides who holds the name. It also fails on a leftover socket file, hence the probe;
  // abstract names vanish with their socket and need none.
  int rc = bind(s, reinterpret_cast<const sockaddr*>(&a.sun), a.len);
  if (rc != 0 && errno == EADDRINUSE && !a.path.empty() && ProbeAddress(a) == Probe::Nobody) {
    // A dead holder's socket file: take its place.
    unlink(a.path.c_str());
    rc = bind(s, reinterpret_cast<const sockaddr*>(&a.sun), a.len);
  }
  if (rc != 0 || listen(s, 8) != 0) {
    const bool bound = rc == 0;
    close(s);
    // Closing a socket leaves its file in place. It is removed only if our bind made it; otherwise
    // it belongs to another holder.
    if (bound && !a.path.empty()) unlink(a.path.c_str());
    return false;
  }
  Held held;
  held.fd = s;
  held.path = a.path;
  held.on_signal = std::move(on_signal);
  if (!a.path.empty()) {
    struct stat st;
    // Remembered so that Drop can tell our file from a successor's at the same path.
    if (stat(a.path.c_str(), &st) == 0) held.inode = static_cast<unsigned long long>(st.st_ino);
  }
  Watch(s);
  held_.emplace(key, std::move(held));
  return true;
}

// True means that somebody listens at the address, not that the callback has run; that waits for
// the holder's next Poll.
bool PosixSingleInstance::Signal(std::string_view name) {
  const Address a = MakeAddress(dir_, scope_.empty() ? std::string(name) : scope_ + "-" + std::string(name));
  const int s = NewSocket();
  if (s < 0) return false;
  const int rc = connect(s, reinterpret_cast<const sockaddr*>(&a.sun), a.len);
  const int err = errno;
  bool held = rc == 0 || err == EINPROGRESS || err == EAGAIN;  // EAGAIN: a holder too busy to accept
  if (rc == 0) {
    (void)!send(s, &kSignalByte, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
  }
  close(s);
  return held;
}

void PosixSingleInstance::Watch(int fd) {
  if (epoll_fd_ < 0) return;
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.fd = fd;
  epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, fd, &ev);
}

void PosixSingleInstance::Unwatch(int fd) {
  if (epoll_fd_ >= 0) epoll_ctl(epoll_fd_, EPOLL_CTL_DEL, fd, nullptr);
}

void PosixSingleInstance::Drop(Held& held) {
  if (held.fd < 0) return;
  Unwatch(held.fd);
  close(held.fd);
  // Makes a second Drop of the same entry do nothing.
  held.fd = -1;
  if (!held.path.empty()) {
    // Only our own socket file: a later holder may have replaced it.
    struct stat st;
    if (stat(held.path.c_str(), &st) == 0 && static_cast<unsigned long long>(st.st_ino) == held.inode) {
      unlink(held.path.c_str());
    }
  }
}

void PosixSingleInstance::Release(std::string_view name) {
  auto it = held_.find(std::string(name));
  if (it == held_.end()) return;
  Drop(it->second);
  held_.erase(it);
}

void PosixSingleInstance::Poll() {
  // Shared by all names, and rejected connections use it up too. What is left stays queued and
  // keeps the epoll descriptor readable for the next Poll.
  int budget = kMaxAcceptsPerPoll;
  for (auto& [name, held] : held_) {
    while (budget > 0) {
      const int conn = accept4(held.fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (conn < 0) break;
      --budget;
      if (!SameUser(conn)) {
        close(conn);
        continue;
      }
      if (pending_.size() >= kMaxPending) {
        Unwatch(pending_.front().fd);
        close(pending_.front().fd);
        pending_.erase(pending_.begin());
      }
      Watch(conn);
      pending_.push_back({conn, name});
    }
  }
  // Names are gathered first and callbacks run after the sweep, so a callback cannot change
  // pending_ while it is being walked.
  std::vector<std::string> signalled;
  std::erase_if(pending_, [&](const Pending& p) {
    char byte = 0;
    const ssize_t n = recv(p.fd, &byte, 1, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return false;  // not yet
    // A peer that closed without sending, as a probe does, gives n == 0: the connection is dropped
    // and no signal counted.
    if (n == 1 && byte == kSignalByte) signalled.push_back(p.name);
    Unwatch(p.fd);
    close(p.fd);
    return true;
  });
  // Callbacks may claim or release names; look each one up afresh.
  for (const std::string& name : signalled) {
    auto it = held_.find(name);
    if (it == held_.end() || !it->second.on_signal) continue;
    // Called through a copy, because a callback that releases or reclaims its own name would
    // destroy the stored function while it runs.
    auto callback = it->second.on_signal;
    callback();
  }
}

}  // namespace rw::posix
