// The bundled tanks as files: every name a data file uses is there, the
// texts follow the formats, the pictures keep their layouts, and two runs
// give the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "preview.h"
#include "support/test_support.h"
#include "tank_builder.h"
#include "tank_tool.h"

namespace tankgen {
namespace {

// The tank folder as the build wrote it (and as it is installed).
const std::string kTanks = std::string(REEFWICK_SHARE_DIR) + "/tanks";
const std::string kIcons = std::string(REEFWICK_SHARE_DIR) + "/icons";

// Maps each regular file's name to its raw bytes; folders and names that start with a dot are
// skipped. A folder that cannot be opened sets ec and yields an empty set instead of an exception,
// so callers must notice the emptiness themselves, as SetUp does.
FileSet ReadFolder(const std::string& dir) {
  FileSet out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    if (!e.is_regular_file() || name[0] == '.') continue;
    // Binary mode keeps the CR LF pairs that Lines splits at, and the exact bytes that
    // TwoRunsGiveTheSameBytes compares.
    std::ifstream in(e.path(), std::ios::binary);
    out[name] = Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return out;
}

// Reads the tank folder once for the suite and gives the tests read-only access to it. The tests
// share the one set, so nothing may change it between them.
class TankFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The null check keeps the set already read if gtest sets the suite up again in the same
    // process.
    if (!files_) files_ = new FileSet(ReadFolder(kTanks));
  }
  static const FileSet& files() { return *files_; }
  static bool Has(const std::string& name) { return files_->count(name) != 0; }
  // A name that is not in the set makes at() throw, which gtest reports as a failed test.
  static std::string Text(const std::string& name) {
    const Bytes& b = files_->at(name);
    return std::string(b.begin(), b.end());
  }
  // Splits at CR LF only, so a bare line feed stays inside its line. Blank lines are kept as empty
  // strings, but a closing CR LF adds none: "a\r\n\r\nb\r\n" gives "a", "" and "b". A last line
  // without an ending is kept too.
  static std::vector<std::string> Lines(const std::string& name) {
    std::vector<std::string> out;
    std::string t = Text(name);
    std::size_t at = 0;
    while (at < t.size()) {
      std::size_t e = t.find("\r\n", at);
      if (e == std::string::npos) e = t.size();
      out.push_back(t.substr(at, e - at));
      at = e + 2;
    }
    return out;
  }
  // Lines of a data file's list section, up to its end line.
  static std::vector<std::string> Section(const std::string& file, const std::string& tag) {
    // The tag must be a whole line, and the first match counts. A missing tag and a section
    // without entries both give an empty list, so callers cannot tell them apart.
    std::vector<std::string> lines = Lines(file), out;
    auto it = std::find(lines.begin(), lines.end(), tag);
    if (it == lines.end()) return out;
    // A blank line ends the section as well as a new tag does. The test for an empty line must
    // come before the look at its first character. Lines that start with a semicolon are comments
    // and do not end the section.
    for (++it; it != lines.end() && !it->empty() && (*it)[0] != '[' && *it != "DATA END"; ++it)
      if ((*it)[0] != ';') out.push_back(*it);
    return out;
  }
  // A fatal failure here keeps gtest from running the test body, so a missing folder gives this
  // one message and not a string of exceptions from at().
  void SetUp() override { ASSERT_TRUE(Has("tetra.rwd")) << "no tanks in " << kTanks; }
  static FileSet* files_;
};
FileSet* TankFiles::files_ = nullptr;

// Puts the value together byte by byte, so neither the host's byte order nor alignment matters: 40
// 01 00 00 in hex gives 320. There is no bounds check; at + 3 must lie inside b. The casts come
// before the shifts so that a high top byte is not shifted into the sign of an int.
std::uint32_t Le32(const Bytes& b, std::size_t at) {
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}

// A written bitmap drawn back with the pixel library's DIB drawing.
rw::gfx::Surface DrawBack(const Bytes& file) {
  // Each early return hands back this surface before it has been given a size; callers assert
  // valid() before they look at pixels.
  rw::gfx::Surface s;
  if (file.size() < 54) return s;
  // A bitmap file starts with a 14-byte file header, whose field at byte 10 says where the pixels
  // start. With the 40-byte info header the pixels cannot start before byte 54. The view below
  // leaves out the file header, since a DIB begins at the info header.
  const std::uint32_t offset = Le32(file, 10);
  if (offset < 54 || offset > file.size()) return s;
  rw::gfx::DibView v{file.data() + 14, offset - 14, file.data() + offset, file.size() - offset};
  rw::gfx::DibInfo info = rw::gfx::InspectDib(v);
  if (!info.ok) return s;
  // A negative height marks rows stored top-down, so the surface takes its absolute value. The
  // starting colour is neither black nor white, so a mask pixel the drawing left alone would fail
  // the mask checks.
  s.Reset(info.width, info.height < 0 ? -info.height : info.height, 0x123456);
  rw::gfx::StretchDib(s, 0, 0, s.width(), s.height(), v, 0, 0, s.width(), s.height(), rw::gfx::Rop::Copy);
  return s;
}

// Valid Shift-JIS with at least one double-byte character, and so not
// mistaken for UTF-8 by a reader that tries UTF-8 first.
bool IsShiftJisText(const std::string& s, bool& has_double) {
  has_double = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) continue;
    // Accepts the lead bytes of double-byte characters only: single-byte katakana, 0xa1 to 0xdf,
    // is refused too. A lead byte at the very end has no partner and fails.
    if (!((c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xfc)) || i + 1 >= s.size()) return false;
    // The second byte is consumed here because it may look like ASCII: 0x83 0x41 is one character,
    // though 0x41 alone is the letter A.
    auto t = static_cast<unsigned char>(s[++i]);
    if (!((t >= 0x40 && t <= 0x7e) || (t >= 0x80 && t <= 0xfc))) return false;
    has_double = true;
  }
  return true;
}
// Checks the lead and continuation pattern only, not overlong forms. Plain ASCII passes, and so
// does an empty string.
bool IsUtf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    // n is the number of continuation bytes the lead byte asks for: 0xe3 >> 4 is 14, so two
    // follow. A byte such as 0x83 fits no pattern, gives -1 and fails.
    int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (n < 0 || i + std::size_t(n) >= s.size()) return false;
    for (int k = 1; k <= n; ++k)
      if ((static_cast<unsigned char>(s[i + std::size_t(k)]) >> 6) != 2) return false;
    i += std::size_t(n) + 1;
  }
  return true;
}

TEST_F(TankFiles, DataFilesNameOnlyFilesThatExist) {
  for (const char* name : {"tetra.rwd", "reef.rwd"}) {
    std::vector<std::string> lines = Lines(name);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "YM's Screen Saver Reefwick") << name;
    // Sections in the reader's fixed order.
    const char* order[] = {"[OPTION]", "[FISH]", "[BOTTOM]", "[BUBBLE]", "[FOOD]", "[SOUND]", "[OBJECTBMP]", "[OBJECT]"};
    // Index 0 is the header line, so even the first tag found must lie below it. Absent sections
    // are skipped, and only the order of those present is checked.
    std::size_t last = 0;
    for (const char* tag : order) {
      auto it = std::find(lines.begin(), lines.end(), tag);
      if (it == lines.end()) continue;
      std::size_t at = std::size_t(it - lines.begin());
      EXPECT_GT(at, last) << name << " " << tag;
      last = at;
    }
    auto section = [&](const std::string& tag) { return Section(name, tag); };
    std::vector<std::string> kinds = section("[FISH]");
    EXPECT_GE(kinds.size(), 1u);
    EXPECT_LE(kinds.size(), 6u);
    for (const std::string& k : kinds) {
      // The entry starts with the base name; title, frame number and weight follow, separated by
      // commas. The character file and the picture are both found by adding an extension to that
      // base.
      std::string base = k.substr(0, k.find(','));
      EXPECT_TRUE(Has(base + ".rwc")) << base;
      EXPECT_TRUE(Has(base + ".bmp")) << base;
      // The frame number is the number of variant cells: the file holds
      // one more cell for the patterns.
      int frames = 0, weight = 0;
      std::stringstream fields(k.substr(k.find(',') + 1));
      std::string title, f, w;
      std::getline(fields, title, ',');
      std::getline(fields, f, ',');
      std::getline(fields, w, ',');
      frames = std::stoi(f);
      weight = std::stoi(w);
      EXPECT_GT(weight, 0) << base;
      const Bytes& bmp = files().at(base + ".bmp");
      // Bytes 18 and 22 of a bitmap file hold its width and height. With 3 frames the height must
      // divide by 4, and the width must split into two equal halves.
      EXPECT_EQ(Le32(bmp, 22) % std::uint32_t(frames + 1), 0u) << base;
      EXPECT_EQ(Le32(bmp, 18) % 2, 0u) << base;
    }
    for (const char* tag : {"[BOTTOM]"}) {
      auto s = section(tag);
      ASSERT_EQ(s.size(), 1u);
      // The picture and its mask share a base name; the mask has an m before the extension.
      EXPECT_TRUE(Has(s[0] + ".bmp") && Has(s[0] + "m.bmp")) << s[0];
    }
    for (const char* tag : {"[BUBBLE]", "[FOOD]"}) {
      auto s = section(tag);
      if (!s.empty()) {
        EXPECT_TRUE(Has(s[0] + ".bmp")) << s[0];
      }
    }
    // Without a food entry of its own, a tank needs esa.bmp to be in the folder.
    if (section("[FOOD]").empty()) {
      EXPECT_TRUE(Has("esa.bmp"));
    }
    auto sound = section("[SOUND]");
    ASSERT_EQ(sound.size(), 1u);
    EXPECT_TRUE(Has(sound[0] + ".wav"));
    std::vector<std::string> images = section("[OBJECTBMP]");
    EXPECT_LE(images.size(), 20u);
    for (const std::string& a : images) EXPECT_TRUE(Has(a + ".bmp") && Has(a + "m.bmp")) << a;
    std::vector<std::string> objects = section("[OBJECT]");
    EXPECT_LE(objects.size(), 20u);
    int swaying = 0;
    for (const std::string& o : objects) {
      // An object starts with the zero-based position of its picture in [OBJECTBMP], so reordering
      // that section changes which picture each object shows. The assertion must stop the test
      // here, because the index is used just below.
      const std::size_t image = std::stoul(o.substr(0, o.find(',')));
      ASSERT_LT(image, images.size()) << o;
      if (o.find(",MOVE") != std::string::npos) {
        ++swaying;
        // Taller than 64 pixels, so that each of the 32 strips moves.
        EXPECT_GT(Le32(files().at(images[image] + ".bmp"), 22), 64u) << o;
      }
    }
    EXPECT_GE(swaying, 2) << name;
  }
}

TEST_F(TankFiles, BackgroundOfTheDefaultTankIsAStretchedPicture) {
  std::vector<std::string> lines = Lines("tetra.rwd");
  auto it = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("BITMAPFILE=", 0) == 0; });
  ASSERT_NE(it, lines.end());
  // Skips the 11 characters of "BITMAPFILE=". The file name runs to the first comma, and options
  // such as STRETCH follow it.
  std::string value = it->substr(11);
  EXPECT_NE(value.find("STRETCH"), std::string::npos);
  EXPECT_TRUE(Has(value.substr(0, value.find(','))));
}

TEST_F(TankFiles, JapaneseWordsAreShiftJis) {
  int japanese = 0;
  for (const auto& [name, bytes] : files()) {
    const std::string ext = name.substr(name.rfind('.') + 1);
    // The comparison is case-sensitive, so both spellings of rwd are listed. A name without a dot
    // becomes its own extension, because npos + 1 wraps to 0, and is skipped.
    if (ext != "rwd" && ext != "rwc" && ext != "RWD" && ext != "lst") continue;
    std::string t(bytes.begin(), bytes.end());
    bool has_double = false;
    EXPECT_TRUE(IsShiftJisText(t, has_double)) << name;
    // Pure ASCII is valid in both encodings, so the UTF-8 check makes sense only for files with a
    // double-byte character.
    if (has_double) {
      ++japanese;
      EXPECT_FALSE(IsUtf8(t)) << name;
    }
  }
  EXPECT_GE(japanese, 5);
  // The front-glass word stands alone on its line, as the reader wants it.
  std::vector<std::string> pleco = Lines("pleco.rwc");
  EXPECT_NE(std::find(pleco.begin(), pleco.end(), sjis::kFrontGlass), pleco.end());
}

TEST_F(TankFiles, CharacterFilesHaveNineValuesAfterTheirHeader) {
  for (const auto& [name, bytes] : files()) {
    if (name.size() < 4 || name.substr(name.size() - 4) != ".rwc") continue;
    std::vector<std::string> lines = Lines(name);
    ASSERT_FALSE(lines.empty()) << name;
    EXPECT_EQ(lines.front(), "YM's Screen Saver Reefwick Character") << name;
    auto data = std::find(lines.begin(), lines.end(), "[MOV DATA]");
    ASSERT_NE(data, lines.end()) << name;
    auto extra = std::find(lines.begin(), lines.end(), "[MOV EXTRA DATA]");
    // The extra section is optional, but must stand before [MOV DATA], since everything after that
    // tag is counted as values.
    if (extra != lines.end()) {
      EXPECT_LT(extra, data) << name;
    }
    int values = 0;
    // Unlike Section, this counts to the end of the file and passes over blank lines, so any stray
    // text after the ninth value, even another tag, fails the test.
    for (auto it = data + 1; it != lines.end(); ++it)
      if (!it->empty() && (*it)[0] != ';') ++values;
    EXPECT_EQ(values, 9) << name;
  }
}

TEST_F(TankFiles, ListsNameFilesOfTheFolder) {
  for (const char* list : {"RANDOM.RWD", "music.lst"}) {
    std::vector<std::string> lines = Lines(list);
    EXPECT_GE(lines.size(), 2u) << list;
    // Every line must be a file name, so a blank line or a comment in a list fails too.
    for (const std::string& l : lines) EXPECT_TRUE(Has(l)) << list << ": " << l;
  }
}

TEST_F(TankFiles, MasksAreBlackAndWhiteAndPicturesBlackOutside) {
  for (const char* tank : {"tetra.rwd", "reef.rwd"}) {
    std::vector<std::string> bases = Section(tank, "[OBJECTBMP]");
    bases.push_back(Section(tank, "[BOTTOM]").at(0));
    for (const std::string& base : bases) {
      rw::gfx::Surface pic = DrawBack(files().at(base + ".bmp")), mask = DrawBack(files().at(base + "m.bmp"));
      ASSERT_TRUE(pic.valid() && mask.valid()) << base;
      ASSERT_EQ(pic.width(), mask.width()) << base;
      ASSERT_EQ(pic.height(), mask.height()) << base;
      std::size_t solid = 0;
      for (std::size_t i = 0; i < mask.pixels().size(); ++i) {
        rw::gfx::Pixel k = mask.pixels()[i];
        ASSERT_TRUE(k == 0 || k == 0xffffff) << base;
        // White in the mask is the outside, where the picture must be pure black. Black in the
        // mask is the object itself and is counted as solid.
        if (k == 0xffffff) {
          ASSERT_EQ(pic.pixels()[i], 0u) << base;
        } else {
          ++solid;
        }
      }
      // More than a twentieth must be object: over 500 pixels of a 100 by 100 mask. This catches a
      // mask that came out all white.
      EXPECT_GT(solid, mask.pixels().size() / 20) << base;
    }
  }
}

TEST_F(TankFiles, SandTilesWithoutASeamAndItsEdgeIsUneven) {
  for (const char* tank : {"tetra.rwd", "reef.rwd"}) {
    const std::string base = Section(tank, "[BOTTOM]").at(0);
    const rw::gfx::Surface m = DrawBack(files().at(base + "m.bmp")), pic = DrawBack(files().at(base + ".bmp"));
    ASSERT_TRUE(m.valid() && pic.valid()) << base;
    const int w = m.width(), h = m.height();
    // Holds the first black mask row of each column. A column with no sand keeps h, one past the
    // last row, and so shows up as a large jump.
    std::vector<int> top(std::size_t(w), h);
    for (int x = 0; x < w; ++x)
      for (int y = 0; y < h; ++y)
        if (m.at(x, y) == 0) {
          top[std::size_t(x)] = y;
          break;
        }
    int lo = h, hi = 0, jump = 0;
    for (int x = 0; x < w; ++x) {
      lo = std::min(lo, top[std::size_t(x)]);
      hi = std::max(hi, top[std::size_t(x)]);
      // The modulo pairs the last column with the first, which lie side by side when the sand is
      // tiled.
      jump = std::max(jump, std::abs(top[std::size_t(x)] - top[std::size_t((x + 1) % w)]));
    }
    EXPECT_GE(hi - lo, 4) << base;  // uneven
    EXPECT_LE(jump, 3) << base;     // smooth, also across the seam
    // Colours across the seam differ no more than between neighbours.
    auto diff = [&](int a, int b) {
      long sum = 0;
      for (int y = h / 2; y < h; ++y) {
        rw::gfx::Pixel p = pic.at(a, y), q = pic.at(b, y);
        for (int sh : {0, 8, 16}) sum += std::abs(int((p >> sh) & 0xff) - int((q >> sh) & 0xff));
      }
      return sum;
    };
    long inner = 0;
    for (int x = 0; x + 1 < w; ++x) inner += diff(x, x + 1);
    // inner covers w - 1 neighbouring pairs, so the limit is three times their mean. With w = 5
    // and inner = 400, the seam must stay below 300. A picture of one flat colour fails, as 0 is
    // not less than 0.
    EXPECT_LT(diff(w - 1, 0), 3 * inner / (w - 1)) << base;
  }
}

TEST_F(TankFiles, SpriteFilesFollowTheSheetLayout) {
  int with_up = 0, level_only = 0;
  for (const char* tank : {"tetra.rwd", "reef.rwd"}) {
    for (const std::string& line : Section(tank, "[FISH]")) {
      const std::string base = line.substr(0, line.find(','));
      std::stringstream fields(line);
      std::string field;
      // Three reads leave the third field, the number of variants, in field.
      for (int i = 0; i < 3; ++i) std::getline(fields, field, ',');
      const int n = std::stoi(field);
      ASSERT_GE(n, 1) << base;
      with_up += Has(base + "u.bmp");
      // Counts kinds with neither an up nor a down picture. Both counters run over the two tanks
      // together, so a kind listed in both counts twice.
      level_only += !Has(base + "u.bmp") && !Has(base + "d.bmp");
      for (const char* suffix : {"", "u", "d"}) {
        const std::string name = base + suffix + ".bmp";
        if (!Has(name)) continue;
        const rw::gfx::Surface f = DrawBack(files().at(name));
        ASSERT_TRUE(f.valid()) << name;
        ASSERT_EQ(f.width() % 2, 0) << name;
        ASSERT_EQ(f.height() % (n + 1), 0) << name;
        // Pictures are in the left half and masks in the right, with one row of cells per variant
        // and a last row for the patterns. For n = 3, a sheet of 96 by 160 has cells of 48 by 40;
        // variant 1 starts at row 40 and the patterns at row 120.
        const int cw = f.width() / 2, ch = f.height() / (n + 1);
        for (int j = 0; j < n; ++j) {
          int fish = 0;
          for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x) {
              rw::gfx::Pixel pic = f.at(x, j * ch + y), mask = f.at(cw + x, j * ch + y);
              ASSERT_TRUE(mask == 0 || mask == 0xffffff) << name;
              if (mask == 0xffffff) {
                ASSERT_EQ(pic, 0u) << name;
              } else {
                ++fish;
              }
            }
          // A fish, not a box: it covers a good part of its cell but not all.
          EXPECT_GT(fish, cw * ch / 6) << name;
          // For a cell of 48 by 40, 1920 pixels, the fish must cover more than 320 and fewer than
          // 1536.
          EXPECT_LT(fish, cw * ch * 4 / 5) << name;
          // Nothing touches the cell's top row, so no neighbour bleeds in.
          for (int x = 0; x < cw; ++x) ASSERT_EQ(f.at(cw + x, j * ch), 0xffffffu) << name;
        }
        // The two patterns differ, so the phase flip shows.
        int differ = 0;
        // In this last row the right half is no mask but the second pattern, so the halves are
        // compared with each other.
        for (int y = 0; y < ch; ++y)
          for (int x = 0; x < cw; ++x) differ += f.at(x, n * ch + y) != f.at(cw + x, n * ch + y);
        EXPECT_GT(differ, 10) << name;
      }
    }
  }
  EXPECT_GE(with_up, 6);
  EXPECT_GE(level_only, 1);
}

// What the build wrote is what a second run gives, byte for byte.
TEST_F(TankFiles, TwoRunsGiveTheSameBytes) {
  const FileSet& a = files();
  FileSet b = BuildTankFiles();
  // With equal sizes, finding each name of a in b proves that the two sets have the same names.
  ASSERT_EQ(a.size(), b.size());
  for (const auto& [name, bytes] : a) {
    ASSERT_TRUE(b.count(name)) << name;
    EXPECT_TRUE(bytes == b.at(name)) << name;
  }
  FileSet icons = BuildIconFiles();
  // Compares names and bytes at once, so a stray file in the icon folder fails as well.
  EXPECT_TRUE(icons == ReadFolder(kIcons));
  EXPECT_EQ(icons.size(), 7u);
}

// The generator's preview is the system's own picture of these files: the
// pixels `reefwick-tank render` gives of the bundled tank.
TEST_F(TankFiles, PreviewIsWhatTheSystemRenders) {
  rw::test::ScratchDir dir("rw-preview");
  // WritePreview gets its way of writing files from the caller. This one stops at the first stream
  // that fails, whether on opening or on writing.
  auto write = [](const std::filesystem::path& to, const FileSet& set) {
    for (const auto& [name, bytes] : set) {
      std::ofstream out(to / name, std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
      if (!out) return false;
    }
    return true;
  };
  // Size, seed, frames and light must match the command line below; a change to one side alone
  // makes the pictures differ.
  PreviewRequest r;
  r.tank = "reef.rwd";
  r.width = 320;
  r.height = 240;
  r.light_off = true;
  r.seed = 3;
  r.frames = 12;
  r.out = dir.File("preview.png");
  std::ostringstream out, err;
  ASSERT_EQ(WritePreview(r, files(), write, err), 0) << err.str();
  const std::string rendered = dir.File("render.png");
  ASSERT_EQ(tanktool::RunTankTool({"render", kTanks + "/reef.rwd", "--out", rendered, "--screen", "320x240",
                                   "--seed", "3", "--frames", "12", "--light", "off"},
                                  out, err),
            0)
      << err.str();
  rw::gfx::Surface shown, want;
  ASSERT_TRUE(rw::gfx::ReadPng(r.out, shown));
  ASSERT_TRUE(rw::gfx::ReadPng(rendered, want));
  EXPECT_EQ(shown.width(), 320);
  // Compares the decoded pixels, so the two PNG files may differ in their bytes.
  EXPECT_EQ(shown.pixels(), want.pixels());

  // Files that cannot be put down make no picture.
  r.out = dir.File("none.png");
  // A writer that reports failure must lead to a nonzero result and leave no output file behind.
  EXPECT_NE(WritePreview(r, files(), [](const std::filesystem::path&, const FileSet&) { return false; }, err), 0);
  EXPECT_FALSE(std::filesystem::exists(r.out));
}

}  // namespace
}  // namespace tankgen
