// One running instance per user and name, through a local socket.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process.h"

namespace rw::posix {

// The rendezvous is a listening unix socket named after the user id and the
// name: a file "reefwick-<uid>-<name>.sock" in socket_dir (by default
// $XDG_RUNTIME_DIR, which only the user can enter), or, without such a
// folder, the same name in the abstract namespace. A socket file left behind
// by a dead holder is noticed (nobody accepts) and replaced. Connections
// from other users are ignored.
//
// The holder's callbacks run only from Poll; an event loop watches fd() and
// calls Poll on its own thread when it becomes readable.
class PosixSingleInstance final : public platform::SingleInstance {
 public:
  // socket_dir "" chooses $XDG_RUNTIME_DIR when it is a folder. scope
  // (when not "") keeps the names of one user apart further, e.g. by
  // display: "reefwick-<uid>-<scope>-<name>.sock".
  explicit PosixSingleInstance(std::string socket_dir = {}, std::string scope = {});
  ~PosixSingleInstance() override;
  PosixSingleInstance(const PosixSingleInstance&) = delete;
  PosixSingleInstance& operator=(const PosixSingleInstance&) = delete;

  bool Claim(std::string_view name, std::function<void()> on_signal) override;
  bool Signal(std::string_view name) override;
  void Release(std::string_view name) override;

  // Readable while a signal waits for any claimed name (-1 when the
  // descriptor could not be made).
  int fd() const { return epoll_fd_; }
  // Takes every waiting signal and runs the claim's callback once per
  // signal (a connection counts when its one signal byte has arrived).
  void Poll();

  // Where a name meets: a socket path, or "@name" in the abstract namespace.
  std::string AddressFor(std::string_view name) const;

 private:
  struct Held {
    int fd = -1;
    std::string path;  // "" in the abstract namespace
    unsigned long long inode = 0;
    std::function<void()> on_signal;
  };
  struct Pending {
    int fd = -1;
    std::string name;
  };
  void Drop(Held& held);
  void Watch(int fd);
  void Unwatch(int fd);

  std::string dir_;  // "" = abstract namespace
  std::string scope_;
  int epoll_fd_ = -1;
  std::map<std::string, Held> held_;
  // Accepted connections whose byte has not arrived yet: only a connection
  // that sends the signal byte counts (a claim's probe sends nothing).
  std::vector<Pending> pending_;
};

}  // namespace rw::posix
