// The random list file: a list of data files, one of which a tank picks at
// every load.
#include "scene/scene.h"

namespace rw {

std::vector<std::string> ReadRandomList(std::string_view listPath, const platform::TextCodec& codec,
                                        TankDiagnostics* diag) {
  std::vector<std::string> names;
  TankFile file(codec, diag);
  // Opened by the name found on disk, so reports show that spelling.
  const std::string found = ResolvePath(listPath);
  if (!FileExists(listPath) || !file.Open(found.empty() ? std::string(listPath) : found)) return names;
  // The list ends at its first empty line; at most one name per line
  // of the file, so a file of junk cannot grow this beyond its size.
  // Checking the names lists their folder once, so a long list costs a
  // lookup a line.
  std::optional<FolderIndex> index;
  if (diag != nullptr) index.emplace(FolderOf(listPath));
  for (;;) {
    std::string line = file.Next();
    if (line.empty()) {
      if (!file.AtEnd() && diag != nullptr) {
        // Lines after a blank one are never picked; say so when there are any.
        const int blank = file.Line();
        std::string after = file.Next();
        while (after.empty() && !file.AtEnd()) after = file.Next();
        if (!after.empty()) {
          file.Report(blank, "the list ends at this empty line; the names after it are never picked");
        }
      }
      break;
    }
    if (diag != nullptr) {
      const std::string entry = FolderOf(listPath) + line;
      std::optional<FolderIndex::Entry> e = index->Find(line);
      if (!e) e = FolderIndex::Entry{NamesFile(entry), NonRegularKind(entry)};
      if (!e->exists) {
        file.Report(file.Line(), "data file " + line + " not found; a pick of it leaves the tank empty");
      } else if (const std::string& kind = e->kind; !kind.empty()) {
        file.Report(file.Line(), "data file " + line + " is " + kind + ", not a regular file; a pick of it leaves the tank empty");
      }
    }
    names.push_back(std::move(line));
  }
  return names;
}

std::string PickRandomDataFile(std::string_view listPath, Random& random,
                               const platform::TextCodec& codec, TankDiagnostics* diag) {
  if (!FileExists(listPath)) {
    if (diag != nullptr) diag->Report(std::string(listPath), 0, "random list file not found");
    return {};
  }
  TankFile probe(codec);
  if (!probe.Open(listPath)) {
    if (diag != nullptr) {
      const std::string kind = NonRegularKind(listPath);
      diag->Report(std::string(listPath), 0,
                   kind.empty() ? "random list file cannot be opened" : "random list file is " + kind + ", not a regular file");
    }
    return {};
  }
  probe.Close();
  const std::string folder = FolderOf(listPath);
  const std::vector<std::string> names = ReadRandomList(listPath, codec, diag);
  const int count = static_cast<int>(names.size());
  const int k = RandBelow(random, count) + 1;  // 1 when the list is empty
  if (k > count) {
    if (diag != nullptr) diag->Report(ResolvePath(listPath), 0, "random list names no data file");
    return {};
  }
  std::string path = folder + names[static_cast<std::size_t>(k - 1)];
  if (!NamesFile(path)) return {};  // reported with its line above
  return path;
}

}  // namespace rw
