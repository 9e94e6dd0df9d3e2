// Paths from tank files: both separators, drive forms, and the lookup of
// names without regard to letter case.
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <system_error>
#include <vector>

#include "base/base.h"
#include "base/fs_text.h"

namespace rw {

namespace fs = std::filesystem;

namespace {

bool HasDriveForm(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

bool HasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

// Components between separators; empty ones (doubled separators) dropped.
std::vector<std::string_view> SplitComponents(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || IsSeparator(path[i])) {
      if (i > start) parts.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

bool IsDirectory(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

// A folder's entries by their ASCII-folded names; listed is false when
// nothing could be listed.
struct FolderListing {
  bool listed = false;
  std::unordered_map<std::string, std::vector<std::string>> byFolded;
};

FolderListing ListFolder(const fs::path& folder) {
  FolderListing l;
  std::error_code ec;
  fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    l.listed = true;
    std::string entry = Utf8Of(it->path().filename());
    l.byFolded[ToLowerAscii(entry)].push_back(std::move(entry));
  }
  return l;
}

// The listings a FolderListingScope keeps for its thread.
thread_local FolderListingScope::Listings* t_pListings = nullptr;

}  // namespace

struct FolderListingScope::Listings {
  std::map<fs::path, FolderListing> folders;
};

namespace {

// The entries of folder named like name, in the order they are tried: the
// exact name first when it exists, then the case-folded matches from the
// smallest name up (so the answer does not depend on the order the folder
// lists its entries).
std::vector<std::string> FindEntries(const fs::path& folder, std::string_view name, bool wantFolder) {
  std::vector<std::string> found;
  const fs::path exact = folder / FsPath(name);
  bool hasExact = wantFolder ? IsDirectory(exact) : Exists(exact);
  FolderListing fresh;
  const FolderListing* listing = &fresh;
  if (t_pListings != nullptr) {
    auto [it, added] = t_pListings->folders.try_emplace(folder);
    if (added) it->second = ListFolder(folder);
    listing = &it->second;
  } else {
    fresh = ListFolder(folder);
  }
  // On a file system that ignores case the exact name "exists" in any
  // spelling; the folder's listing says whether it is spelt so on disk, so
  // the answer carries the stored spelling there too.
  bool listedExact = false;
  if (auto names = listing->byFolded.find(ToLowerAscii(name)); names != listing->byFolded.end()) {
    for (const std::string& entry : names->second) {
      if (entry == name) {
        listedExact = true;
        continue;
      }
      if (wantFolder && !IsDirectory(folder / FsPath(entry))) continue;
      found.push_back(entry);
    }
  }
  if (hasExact && listing->listed && !listedExact && !found.empty()) hasExact = false;
  std::sort(found.begin(), found.end());
  if (hasExact) found.insert(found.begin(), std::string(name));
  return found;
}

// The root of the drive a "C:\" form names, where the host has drives (its
// standard library calls such a path absolute); empty elsewhere.
fs::path DriveRoot(std::string_view path) {
  if (!HasDriveForm(path) || path.size() < 3 || !IsSeparator(path[2])) return {};
  // The drive letter in the host's own spelling (upper case), as every
  // other component of a resolved path is: "c:" and "C:" name one drive.
  fs::path root(std::string(1, UpperAscii(path[0])) + ":/");
  return root.is_absolute() ? root.make_preferred() : fs::path();
}

// A drive form the host cannot open.
bool NamesNoDrive(std::string_view path) { return HasDriveForm(path) && DriveRoot(path).empty(); }

// The path's components after a drive form.
std::vector<std::string_view> ComponentsOf(std::string_view path) {
  return SplitComponents(HasDriveForm(path) ? path.substr(2) : path);
}

// The folder a path's components start from, or empty when there is none.
fs::path StartFolder(std::string_view path) {
  if (HasDriveForm(path)) return DriveRoot(path);
  if (!path.empty() && IsSeparator(path[0])) return fs::path("/");
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  if (ec) return {};
  return cwd;
}

// Resolves parts[i..] from cur; every component but a last file must be a
// folder. When a component matches several entries, each is tried in
// turn, backing out of those that lead nowhere, until one reaches a path
// that accept takes. Empty when none does.
template <class Accept>
fs::path ResolveFrom(const fs::path& cur, const std::vector<std::string_view>& parts, std::size_t i,
                     bool lastIsFolder, const Accept& accept) {
  if (i == parts.size()) return accept(cur) ? cur : fs::path();
  const std::string_view part = parts[i];
  if (part == ".") return ResolveFrom(cur, parts, i + 1, lastIsFolder, accept);
  // The root is its own parent.
  if (part == "..") return ResolveFrom(cur.parent_path(), parts, i + 1, lastIsFolder, accept);
  const bool wantFolder = lastIsFolder || i + 1 < parts.size();
  for (const std::string& entry : FindEntries(cur, part, wantFolder)) {
    fs::path found = ResolveFrom(cur / FsPath(entry), parts, i + 1, lastIsFolder, accept);
    if (!found.empty()) return found;
  }
  return {};
}

// Pattern match without regard to ASCII case: "*" any run, "?" one
// character (a whole UTF-8 sequence).
bool MatchPattern(std::string_view pat, std::string_view name) {
  std::size_t p = 0, n = 0;
  std::size_t starP = std::string_view::npos, starN = 0;
  auto charLen = [&](std::size_t at) {
    std::size_t len = 1;
    if (static_cast<unsigned char>(name[at]) < 0xc0) return len;
    while (len < 4 && at + len < name.size() &&
           (static_cast<unsigned char>(name[at + len]) & 0xc0) == 0x80)
      ++len;
    return len;
  };
  while (n < name.size()) {
    if (p < pat.size() && pat[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pat.size() && pat[p] == '?') {
      ++p;
      n += charLen(n);
    } else if (p < pat.size() && LowerAscii(pat[p]) == LowerAscii(name[n])) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      starN += charLen(starN);
      n = starN;
    } else {
      return false;
    }
  }
  while (p < pat.size() && pat[p] == '*') ++p;
  return p == pat.size();
}

// The classic file search: a name without an extension also matches as if
// it ended in "." (so "*.*" and "name.*" find "name").
bool MatchesSearch(std::string_view pat, const std::string& name) {
  if (MatchPattern(pat, name)) return true;
  return name.find('.') == std::string::npos && MatchPattern(pat, name + ".");
}

}  // namespace

FolderListingScope::FolderListingScope() {
  if (t_pListings != nullptr) return;
  m_pListings = std::make_unique<Listings>();
  t_pListings = m_pListings.get();
}

FolderListingScope::~FolderListingScope() {
  if (m_pListings != nullptr) t_pListings = nullptr;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsAbsolutePath(std::string_view path) {
  if (!path.empty() && IsSeparator(path[0])) return true;
  return HasDriveForm(path) && path.size() >= 3 && IsSeparator(path[2]);
}

std::string FolderOf(std::string_view path) {
  const std::size_t pos = path.find_last_of("\\/");
  if (pos == std::string_view::npos) return {};
  return std::string(path.substr(0, pos + 1));
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  while (!name.empty() && IsSeparator(name.front())) name.remove_prefix(1);
  if (folder.empty()) return std::string(name);
  std::string out(folder);
  if (!IsSeparator(out.back())) {
    // Keep to the separator the folder already uses.
    const std::size_t pos = out.find_last_of("\\/");
    out += pos == std::string::npos ? '/' : out[pos];
  }
  out.append(name);
  return out;
}

std::string ToNativeSeparators(std::string_view path) {
  std::string out(path);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

std::string ResolvePath(std::string_view path) {
  // An embedded NUL would cut the name short at the host; a drive names
  // nothing on a host without drives.
  if (path.empty() || path.find('\0') != std::string_view::npos || NamesNoDrive(path)) return {};
  const fs::path start = StartFolder(path);
  if (start.empty()) return {};
  const bool lastIsFolder = IsSeparator(path.back());
  const fs::path found = ResolveFrom(start, ComponentsOf(path), 0, lastIsFolder,
                                     [](const fs::path& p) { return Exists(p); });
  return Utf8Of(found);
}

bool FileExists(std::string_view path) {
  // The classic search takes no trailing separator, and no drive on a host
  // without drives.
  if (path.empty() || IsSeparator(path.back())) return false;
  if (path.find('\0') != std::string_view::npos || NamesNoDrive(path)) return false;
  std::vector<std::string_view> parts = ComponentsOf(path);
  if (parts.empty()) return false;
  const std::string_view last = parts.back();
  if (!HasWildcard(last)) return !ResolvePath(path).empty();
  parts.pop_back();
  for (std::string_view part : parts) {
    if (HasWildcard(part)) return false;  // wildcards only in the last name
  }
  const fs::path start = StartFolder(path);
  if (start.empty()) return false;
  // The first folder, among those the components match, that holds a match.
  const auto holdsMatch = [last](const fs::path& folder) {
    if (!IsDirectory(folder)) return false;
    // A folder other than the root lists "." and ".." to the classic search.
    if (folder != folder.root_path() && (MatchesSearch(last, ".") || MatchesSearch(last, "..")))
      return true;
    std::error_code ec;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
      if (MatchesSearch(last, Utf8Of(it->path().filename()))) return true;
    }
    return false;
  };
  return !ResolveFrom(start, parts, 0, true, holdsMatch).empty();
}

}  // namespace rw
