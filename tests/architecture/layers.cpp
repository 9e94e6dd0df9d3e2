/*
 * Turns a markdown table into inclusion rules and holds the include lines of a source tree against
 * them. ParseRules splits the text into rows, cells and backquoted words; CheckTree lists and
 * sorts the sources and hands each to CheckFile, which appends what it finds to one shared list.
 * An include is judged by the path written in it, not by the file it resolves to, so the header it
 * names need not exist. Rooms are compared by address, so the rule vector must stay unchanged
 * while a check runs.
 */
#include "architecture/layers.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace layers {

namespace {

constexpr std::string_view kHeading = "## Who may include whom";

// The result is a view into the caller's text, which must outlive it. Dropping '\r' at the end
// lets a file with CRLF line ends still match the heading.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The `quoted` words of a table cell.
std::vector<std::string> Quoted(std::string_view cell) {
  std::vector<std::string> words;
  for (;;) {
    const std::size_t a = cell.find('`');
    if (a == std::string_view::npos) break;
    const std::size_t b = cell.find('`', a + 1);
    if (b == std::string_view::npos) break;
    words.emplace_back(cell.substr(a + 1, b - a - 1));
    // Drops everything through the closing backquote, so the next search cannot take it for an
    // opening one.
    cell.remove_prefix(b + 1);
  }
  return words;
}

std::vector<std::string_view> Cells(std::string_view row) {
  std::vector<std::string_view> cells;
  row = Trim(row);
  if (row.empty() || row.front() != '|') return cells;
  row.remove_prefix(1);
  while (!row.empty()) {
    const std::size_t bar = row.find('|');
    cells.push_back(Trim(row.substr(0, bar)));
    if (bar == std::string_view::npos) break;
    row.remove_prefix(bar + 1);
  }
  // The closing bar adds no cell, since the loop stops on the empty rest. What goes here is an
  // empty last column: "| a | |" yields one cell. Empty cells further left stay, so columns keep
  // their index.
  if (!cells.empty() && cells.back().empty()) cells.pop_back();
  return cells;
}

// The room a folder (relative to src) belongs to: the longest room that is
// the folder or holds it.
const RoomRule* RoomOf(std::string_view folder, const std::vector<RoomRule>& rules) {
  const RoomRule* best = nullptr;
  for (const RoomRule& r : rules) {
    // The '/' test keeps "platformx" out of room "platform". A folder "platform/posix/x" lies in
    // both "platform" and "platform/posix", and the longer name wins.
    const bool inside = folder == r.room || (folder.size() > r.room.size() && folder.starts_with(r.room) &&
                                             folder[r.room.size()] == '/');
    if (inside && (best == nullptr || r.room.size() > best->room.size())) best = &r;
  }
  return best;
}

std::string FolderOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

bool IsDoor(const RoomRule& room, std::string_view include) {
  for (const std::string& door : room.doors) {
    if (door == include) return true;
    if (door.ends_with("/*.h")) {
      const std::string_view folder = std::string_view(door).substr(0, door.size() - 4);
      if (FolderOf(include) == folder && include.ends_with(".h")) return true;
    }
  }
  return false;
}

std::string Join(const std::vector<std::string>& words) {
  if (words.empty()) return "nothing";
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : ", ") + w;
  return out;
}

void CheckFile(const std::filesystem::path& path, const std::string& rel, const std::vector<RoomRule>& rules,
               std::vector<Violation>& out) {
  const RoomRule* room = RoomOf(FolderOf(rel), rules);
  if (room == nullptr) {
    out.push_back({rel, 0, "the folder " + FolderOf(rel) + " is no room of the table"});
    return;
  }
  static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::ifstream in(path);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::smatch m;
    if (!std::regex_search(line, m, kInclude)) continue;
    const std::string target = m[2].str();
    if (m[1].str() == "<") {
      // A '.' or '/' marks an outside header: <vector> passes, <unistd.h> does not.
      if (room->standard_only && target.find_first_of("./") != std::string::npos) {
        out.push_back({rel, number,
                       room->room + " takes only the standard library, not <" + target + "> (a host header: " +
                           "reach the host through platform::Host)"});
      }
      continue;
    }
    const RoomRule* to = RoomOf(FolderOf(target), rules);
    if (to == nullptr) {
      out.push_back({rel, number, "\"" + target + "\" lies in no room of the table (includes name a path under src/)"});
      continue;
    }
    if (to == room) continue;
    // Names are matched whole, so leave to include "platform" does not cover "platform/posix".
    if (std::find(room->may_include.begin(), room->may_include.end(), to->room) == room->may_include.end()) {
      out.push_back({rel, number,
                     room->room + " may not include " + to->room + " (\"" + target + "\"); it may include " +
                         Join(room->may_include)});
      continue;
    }
    if (!IsDoor(*to, target)) {
      out.push_back({rel, number,
                     "\"" + target + "\" is not a door of " + to->room + "; include " + Join(to->doors)});
    }
  }
}

}  // namespace

std::vector<RoomRule> ParseRules(std::string_view markdown) {
  std::vector<RoomRule> rules;
  std::istringstream in{std::string(markdown)};
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    const std::string_view l = Trim(line);
    // A "### " line does not match, so subsections stay inside the section; the next "## " heading
    // ends it.
    if (l.starts_with("## ")) {
      inside = l == kHeading;
      continue;
    }
    if (!inside) continue;
    const std::vector<std::string_view> cells = Cells(l);
    if (cells.size() < 3) continue;
    const std::vector<std::string> room = Quoted(cells[0]);
    if (room.size() != 1) continue;  // the header row and the rule under it
    RoomRule r;
    r.room = room[0];
    r.doors = Quoted(cells[1]);
    // A dash has no backquotes, so it gives an empty list: the room may include no other.
    r.may_include = Quoted(cells[2]);
    r.standard_only = cells.size() > 3 && cells[3] == "standard library";
    rules.push_back(std::move(r));
  }
  return rules;
}

std::vector<Violation> CheckTree(const std::filesystem::path& src_root, const std::vector<RoomRule>& rules) {
  std::vector<Violation> out;
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(src_root)) {
    const std::string ext = e.path().extension().string();
    if (e.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(e.path());
  }
  // Directory iteration has no fixed order; sorting keeps the report the same from run to run.
  std::sort(files.begin(), files.end());
  // generic_string writes '/' on every platform, which FolderOf and RoomOf rely on.
  for (const auto& f : files) CheckFile(f, std::filesystem::relative(f, src_root).generic_string(), rules, out);
  return out;
}

std::string Describe(const Violation& v) {
  return "src/" + v.file + ":" + std::to_string(v.line) + ": " + v.message;
}

}  // namespace layers
