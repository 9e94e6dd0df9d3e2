/*
 * Finds a program file, starts it as a child process without a shell and keeps its pid until the
 * child can be reaped. Open asks Locate for the file, puts wine in front when the name ends in
 * ".exe", and hands the result to Start. Start reaps finished children, builds the argument array,
 * spawns, and adds the new pid to children_, the list that Reap shrinks.
 */
#include "platform/posix/posix_programs.h"

#include <dirent.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace rw::posix {

PosixPrograms::~PosixPrograms() { Reap(); }

void PosixPrograms::Reap() {
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    // WNOHANG gives 0 for a child still running, which keeps its pid in the list. ECHILD means
    // there is nothing left to wait for, so that pid is dropped too.
    const pid_t r = waitpid(pid, &status, WNOHANG);
    return r == pid || (r < 0 && errno == ECHILD);
  });
}

bool PosixPrograms::Start(const std::string& program, const std::vector<std::string>& args) {
  Reap();
  if (program.empty() || program.find('\0') != std::string::npos) return false;
  std::vector<char*> argv;
  // Two more than args: the program name in front and the null pointer that ends the array.
  argv.reserve(args.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) {
    // A C string ends at its first NUL, so such an argument would reach the child cut short.
    if (a.find('\0') != std::string::npos) return false;
    argv.push_back(const_cast<char*>(a.c_str()));
  }
  argv.push_back(nullptr);

  // The child starts with no blocked signals and default actions, whatever
  // the desktop toolkit set up for us.
  posix_spawnattr_t attr;
  if (posix_spawnattr_init(&attr) != 0) return false;
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  // The actions of SIGKILL and SIGSTOP cannot be changed, so they stay out of the set to be reset.
  sigdelset(&all, SIGKILL);
  sigdelset(&all, SIGSTOP);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  // Without these flags the spawn ignores the mask and the set stored above.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  // The error comes back as the return value, not in errno.
  const int rc = posix_spawnp(&pid, program.c_str(), nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return false;
  children_.push_back(pid);
  return true;
}

namespace {

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsWindowsProgram(const std::string& path) {
  // The length test keeps the pointer inside the string; "A.EXE" counts, ".exe" alone does not.
  return path.size() > 4 && strcasecmp(path.c_str() + path.size() - 4, ".exe") == 0;
}

bool Runnable(const std::string& path) {
  // A Windows program needs no execute bit: wine runs it.
  return IsRegularFile(path) && (IsWindowsProgram(path) || access(path.c_str(), X_OK) == 0);
}

// The entry of dir whose name equals name without regard to ASCII case
// ("" when none is runnable).
std::string FindFolded(const std::string& dir, const std::string& name) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return {};
  std::string found;
  while (const dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, name.c_str()) != 0) continue;
    const std::string path = dir + "/" + e->d_name;
    if (Runnable(path)) {
      found = path;
      break;
    }
  }
  closedir(d);
  return found;
}

}  // namespace

std::string PosixPrograms::Locate(const std::string& program, const std::string& search_path) {
  if (program.empty() || program.find('\0') != std::string::npos) return {};
  // A name with a slash skips the search and need not be executable, so Open reports Failed rather
  // than NotFound when it will not start.
  if (program.find('/') != std::string::npos) return IsRegularFile(program) ? program : std::string();
  std::size_t begin = 0;
  // The <= lets a trailing ":" count as an empty entry: for "/bin:" the second round starts at 5,
  // the size, and the third would start at 6.
  while (begin <= search_path.size()) {
    std::size_t end = search_path.find(':', begin);
    if (end == std::string::npos) end = search_path.size();
    // An empty entry is the current folder, as the shell takes it.
    std::string dir = search_path.substr(begin, end - begin);
    if (dir.empty()) dir = ".";
    const std::string exact = dir + "/" + program;
    if (Runnable(exact)) return exact;
    if (std::string folded = FindFolded(dir, program); !folded.empty()) return folded;
    begin = end + 1;
  }
  return {};
}

platform::OpenResult PosixPrograms::Open(const std::string& program, const std::vector<std::string>& args) {
  const char* env = std::getenv("PATH");
  const std::string search = env != nullptr ? env : "/usr/local/bin:/usr/bin:/bin";
  const std::string path = Locate(program, search);
  if (path.empty()) return platform::OpenResult::NotFound;
  if (!IsWindowsProgram(path)) {
    return Start(path, args) ? platform::OpenResult::Started : platform::OpenResult::Failed;
  }
  const std::string wine = Locate("wine", search);
  if (wine.empty()) return platform::OpenResult::NotFound;
  std::vector<std::string> wine_args{path};
  wine_args.insert(wine_args.end(), args.begin(), args.end());
  return Start(wine, wine_args) ? platform::OpenResult::Started : platform::OpenResult::Failed;
}

}  // namespace rw::posix
