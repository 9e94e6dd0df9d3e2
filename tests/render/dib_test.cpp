// CDIB reading bitmap files built byte by byte: the accepted layouts, the
// colour-table rule, and hostile headers that must fail cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "support/test_support.h"
#include "render/render.h"

// The largest nothrow array allocation since the last reset: CDIB allocates
// only that way, so this shows what a hostile header made it ask for.
namespace {
std::atomic<std::size_t> g_largest_alloc{0};
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  std::size_t seen = g_largest_alloc.load();
  while (n > seen && !g_largest_alloc.compare_exchange_weak(seen, n)) {
  }
  try {
    return ::operator new[](n);
  } catch (...) {
    return nullptr;
  }
}

namespace rw {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t Get32(const std::uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t{p[3]} << 24;
}

// The one bitmap writer; every header field is a member a case may break.
using Bmp = gfx::BmpFile;

// A 16-bit 5-6-5 bit-field image of the given rows, its masks as stored.
Bmp BitFields565(int width, int height, Bytes pixels) {
  Bmp b;
  b.width = width;
  b.height = height;
  b.bit_count = 16;
  b.compression = 3;
  b.table = {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0};
  b.pixels = std::move(pixels);
  return b;
}

// Colour entries blue, green, red (and a zero reserved byte unless core).
Bytes Table(int n, bool core = false) {
  Bytes t;
  for (int i = 0; i < n; ++i) {
    t.push_back(static_cast<std::uint8_t>(i));
    t.push_back(static_cast<std::uint8_t>(255 - i));
    t.push_back(static_cast<std::uint8_t>(i * 7));
    if (!core) t.push_back(0);
  }
  return t;
}

// Rows given as stored, each padded to a multiple of 4 bytes.
Bytes Rows(const std::vector<Bytes>& rows) {
  Bytes out;
  for (const Bytes& r : rows) {
    out.insert(out.end(), r.begin(), r.end());
    out.resize((out.size() + 3) / 4 * 4, 0);
  }
  return out;
}

bool ReadBytes(CDIB& dib, const Bytes& bytes) { return dib.Read(bytes); }

// Everything a CDIB holds, to show it did not change.
Bytes Snapshot(const CDIB& dib) {
  Bytes s(CDIB::kInfoSize + dib.BitsSize());
  std::memcpy(s.data(), dib.Info(), CDIB::kInfoSize);
  if (dib.BitsSize()) std::memcpy(s.data() + CDIB::kInfoSize, dib.Bits(), dib.BitsSize());
  return s;
}

// A distinctive 8-bit 3 x 2 image with a 4-entry table.
Bmp Small8() {
  Bmp b;
  b.width = 3;
  b.height = 2;
  b.bit_count = 8;
  b.colors_used = 4;
  b.table = Table(4);
  b.pixels = Rows({{1, 2, 3}, {3, 2, 1}});
  return b;
}

TEST(CdibCreate, NewImageIsSixteenSquareEightBitBlack) {
  CDIB dib;
  EXPECT_EQ(dib.GetWidth(), 16);
  EXPECT_EQ(dib.GetHeight(), 16);
  ASSERT_NE(dib.Info(), nullptr);
  EXPECT_TRUE(dib.OwnsBits());
  const gfx::DibView v = dib.View();
  EXPECT_EQ(v.info_size, 1064u);
  EXPECT_EQ(v.bits_size, 256u);
  const std::uint8_t* h = dib.Info();
  EXPECT_EQ(Get32(h), 40u);
  EXPECT_EQ(h[12] | h[13] << 8, 1);  // planes
  EXPECT_EQ(h[14] | h[15] << 8, 8);  // bits per pixel
  for (std::size_t i = 16; i < CDIB::kInfoSize; ++i) ASSERT_EQ(h[i], 0) << "byte " << i;
  for (std::size_t i = 0; i < dib.BitsSize(); ++i) ASSERT_EQ(dib.Bits()[i], 0);
}

TEST(CdibCreate, RowsArePaddedToFourBytes) {
  CDIB dib;
  struct Case {
    int w, h;
    std::size_t bytes;
  };
  for (const Case& c : {Case{5, 3, 24}, Case{4, 2, 8}, Case{1, 1, 4}, Case{0, 7, 0}}) {
    ASSERT_TRUE(dib.Create(c.w, c.h)) << c.w << "x" << c.h;
    EXPECT_EQ(dib.GetWidth(), c.w);
    EXPECT_EQ(dib.GetHeight(), c.h);
    EXPECT_EQ(dib.BitsSize(), c.bytes) << c.w << "x" << c.h;
  }
}

TEST(CdibCreate, RefusedSizeLeavesNoImage) {
  CDIB dib;
  for (auto [w, h] : {std::pair{-1, 4}, std::pair{4, -1}, std::pair{1 << 30, 1 << 30}}) {
    EXPECT_FALSE(dib.Create(w, h));
    EXPECT_EQ(dib.Info(), nullptr);
    EXPECT_EQ(dib.Bits(), nullptr);
    EXPECT_EQ(dib.BitsSize(), 0u);
    EXPECT_EQ(dib.GetWidth(), 0);
    EXPECT_EQ(dib.View().info_size, 0u);
  }
}

TEST(CdibRead, TwentyFourBitsHaveNoTable) {
  Bmp b;
  b.width = 3;
  b.height = 2;
  b.pixels = Rows({{1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12, 13, 14, 15, 16, 17, 18}});
  CDIB dib;
  ASSERT_TRUE(ReadBytes(dib, b.Encode()));
  EXPECT_EQ(dib.GetWidth(), 3);
  EXPECT_EQ(dib.GetHeight(), 2);
  for (std::size_t i = 40; i < CDIB::kInfoSize; ++i) ASSERT_EQ(dib.Info()[i], 0) << i;
  ASSERT_EQ(dib.BitsSize(), 24u);
  EXPECT_EQ(Bytes(dib.Bits(), dib.Bits() + 24), b.pixels);
}

TEST(CdibRead, ColoursUsedSetsTheTableLength) {
  Bmp b;
  b.width = 2;
  b.height = 2;
  b.bit_count = 8;
  b.colors_used = 16;
  b.table = Table(16);
  b.pixels = Rows({{0, 15}, {15, 0}});
  CDIB dib;
  ASSERT_TRUE(ReadBytes(dib, b.Encode()));
  EXPECT_EQ(Bytes(dib.Info() + 40, dib.Info() + 40 + 64), b.table);
  for (std::size_t i = 40 + 64; i < CDIB::kInfoSize; ++i) ASSERT_EQ(dib.Info()[i], 0) << i;
  EXPECT_EQ(Bytes(dib.Bits(), dib.Bits() + dib.BitsSize()), b.pixels);
}

TEST(CdibRead, DepthGivesTheTableLengthWhenColoursUsedIsZero) {
  struct Case {
    int bits;
    int entries;
  };
  for (const Case& c : {Case{1, 2}, Case{4, 16}, Case{8, 256}, Case{16, 0}, Case{32, 0}}) {
    Bmp b;
    b.bit_count = static_cast<std::uint16_t>(c.bits);
    b.table = Table(c.entries);
    b.pixels = Bytes(4, 0x42);
    // A stray byte after the table shows that no more than the rule asks is read.
    Bytes file = b.Encode();
    file.insert(file.begin() + 54 + 4 * c.entries, 0x99);
    file[10] += 1;  // pixel offset
    file[2] += 1;   // file size
    CDIB dib;
    ASSERT_TRUE(ReadBytes(dib, file)) << c.bits;
    EXPECT_EQ(Bytes(dib.Info() + 40, dib.Info() + 40 + 4 * c.entries), b.table) << c.bits;
    if (c.entries < 256) {
      EXPECT_EQ(dib.Info()[40 + 4 * c.entries], 0) << c.bits;
    }
    EXPECT_EQ(Bytes(dib.Bits(), dib.Bits() + dib.BitsSize()), b.pixels) << c.bits;
  }
}

TEST(CdibRead, CoreHeaderReadsLikeTheFullHeader) {
  Bmp core;
  core.header_size = 12;
  core.width = 5;
  core.height = 3;
  core.bit_count = 8;
  core.table = Table(256, true);
  core.pixels = Rows({{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {250, 251, 252, 253, 254}});
  Bmp full = core;
  full.header_size = 40;
  full.resolution = 0;  // what the short form leaves empty
  full.table = Table(256);

  CDIB a, b;
  ASSERT_TRUE(ReadBytes(a, core.Encode()));
  ASSERT_TRUE(ReadBytes(b, full.Encode()));
  EXPECT_EQ(a.GetWidth(), 5);
  EXPECT_EQ(a.GetHeight(), 3);
  EXPECT_EQ(Snapshot(a), Snapshot(b));
}

TEST(CdibRead, CoreHeaderSizesAreUnsigned) {
  Bmp b;
  b.header_size = 12;
  b.width = 40000;  // above 32767: read as unsigned
  b.height = 1;
  b.bit_count = 1;
  b.table = Table(2, true);
  b.pixels = Bytes(5000, 0);
  CDIB dib;
  ASSERT_TRUE(ReadBytes(dib, b.Encode()));
  EXPECT_EQ(dib.GetWidth(), 40000);
}

TEST(CdibRead, TopDownAndCompressedAreTakenAsStored) {
  Bmp top = Small8();
  top.height = -2;
  Bmp rle = Small8();
  rle.compression = 1;
  rle.pixels = {2, 1, 0, 1, 3, 3, 0, 1};  // left compressed, not even row-sized
  for (const Bmp& b : {top, rle}) {
    CDIB dib;
    ASSERT_TRUE(ReadBytes(dib, b.Encode()));
    EXPECT_EQ(dib.GetHeight(), b.height);
    EXPECT_EQ(Get32(dib.Info() + 16), b.compression);
    EXPECT_EQ(Bytes(dib.Bits(), dib.Bits() + dib.BitsSize()), b.pixels);
  }
}

TEST(CdibRead, BitFieldMasksAreKeptBeforeTheTable) {
  const Bmp b = BitFields565(2, 1, {0x00, 0xF8, 0x1F, 0x00});
  CDIB dib;
  ASSERT_TRUE(ReadBytes(dib, b.Encode()));
  EXPECT_EQ(Get32(dib.Info() + 40), 0xF800u);
  EXPECT_EQ(Get32(dib.Info() + 44), 0x07E0u);
  EXPECT_EQ(Get32(dib.Info() + 48), 0x001Fu);
  EXPECT_EQ(Bytes(dib.Bits(), dib.Bits() + dib.BitsSize()), b.pixels);
}

TEST(CdibRead, PixelsAreWhatTheFileSizeFieldClaims) {
  // The bits run from the pixel offset to the claimed end, whether that is
  // shorter than the rows or leaves trailing bytes out.
  Bmp b = Small8();
  b.file_size = 14 + 40 + 16 + 5;
  CDIB dib;
  Bytes file = b.Encode();
  ASSERT_TRUE(ReadBytes(dib, file));
  EXPECT_EQ(Bytes(dib.Bits(), dib.Bits() + dib.BitsSize()), Bytes(b.pixels.begin(), b.pixels.begin() + 5));
}

TEST(CdibRead, BitmapInsideALargerFile) {
  Bmp full = Small8();
  Bmp core = Small8();
  core.header_size = 12;
  core.colors_used = 0;
  core.table = Table(256, true);
  for (const Bmp& b : {full, core}) {
    CDIB alone, inside;
    ASSERT_TRUE(ReadBytes(alone, b.Encode()));
    // 37 bytes of something else before it, 50 after.
    Bytes file(37, 0xEE);
    const Bytes bmp = b.Encode();
    file.insert(file.end(), bmp.begin(), bmp.end());
    file.insert(file.end(), 50, 0xDD);
    ASSERT_TRUE(inside.Read(std::span<const std::uint8_t>(file).subspan(37))) << b.header_size;
    EXPECT_EQ(Snapshot(inside), Snapshot(alone)) << b.header_size;
  }
}

TEST(CdibRead, RejectsOtherHeaderFormsAndKeepsTheOldImage) {
  struct Case {
    const char* what;
    Bmp bmp;
  };
  std::vector<Case> cases;
  for (std::uint32_t size : {108u, 124u, 64u, 52u, 16u, 0u}) {
    Bmp b = Small8();
    b.header_size = size;
    cases.push_back({"header size", b});
  }
  for (const char* magic : {"BA", "MB", "bm", "\0\0"}) {
    Bmp b = Small8();
    b.magic[0] = magic[0];
    b.magic[1] = magic[1];
    cases.push_back({"magic", b});
  }
  CDIB dib;
  Bmp old;
  old.width = 2;
  old.pixels = Bytes(8, 0x77);
  ASSERT_TRUE(ReadBytes(dib, old.Encode()));
  const Bytes before = Snapshot(dib);
  for (const Case& c : cases) {
    EXPECT_FALSE(ReadBytes(dib, c.bmp.Encode())) << c.what << " " << c.bmp.header_size;
    EXPECT_EQ(Snapshot(dib), before) << c.what;
    EXPECT_EQ(dib.GetWidth(), 2);
  }
}

// Hostile files: each must fail, keep the old image, and never make the
// reader ask for more memory than the file could fill.
TEST(CdibRead, HostileFilesFailCleanly) {
  struct Case {
    const char* what;
    Bytes file;
  };
  std::vector<Case> cases;
  auto add = [&](const char* what, const Bmp& b) { cases.push_back({what, b.Encode()}); };
  {
    Bmp b;
    b.width = 4;
    b.height = 1;
    b.pixels = Bytes(4 * 3 - 6, 0);  // 60-byte file
    b.file_size = 0xFFFFFFF0u;
    add("file size of gigabytes in a 60-byte file", b);
    b.file_size = 400u << 20;
    add("file size of 400 MB in a 60-byte file", b);
  }
  {
    Bmp b = Small8();
    b.pixel_offset = 1000;
    b.file_size = 1004;
    add("pixel offset beyond the file", b);
  }
  {
    Bmp b = Small8();
    b.file_size = 14 + 40 + 16 + 8 + 10;
    add("pixels shorter than claimed", b);
  }
  {
    Bmp b = Small8();
    b.file_size = 60;
    b.pixel_offset = 70;
    add("file size below the pixel offset", b);
  }
  for (std::uint32_t used : {257u, 0xFFFFFFFFu, 0x80000000u}) {
    Bmp b = Small8();
    b.colors_used = used;
    b.table = Table(257);
    add("colours used above 256", b);
  }
  {
    Bmp b = Small8();
    b.compression = 3;
    b.bit_count = 16;
    b.colors_used = 254;  // with the masks, one entry more than the block holds
    b.table = Bytes(12 + 4 * 254, 0);
    add("bit-field masks and table above the block", b);
  }
  {
    Bmp b = Small8();
    b.colors_used = 0;  // 256 entries wanted, 4 present
    b.pixels.clear();
    add("colour table cut short", b);
    b.header_size = 12;
    b.table = Table(100, true);  // 256 three-byte entries wanted
    add("core colour table cut short", b);
  }
  struct Dims {
    std::int32_t w, h;
  };
  for (const Dims d : {Dims{0, 2}, Dims{-3, 2}, Dims{3, 0}, Dims{3, INT32_MIN},
                       Dims{100000, 100000}, Dims{0x7FFFFFFF, 1}}) {
    Bmp b = Small8();
    b.width = d.w;
    b.height = d.h;
    add("absurd width or height", b);
  }
  {
    Bmp b = Small8();
    b.bit_count = 0xFFFF;  // uncompressed rows of 8 KB per pixel
    b.width = 1 << 17;
    b.height = 1;
    add("rows beyond the pixel limit", b);
  }
  const Bytes good = Small8().Encode();
  cases.push_back({"empty file", {}});
  cases.push_back({"shorter than the file header", Bytes(good.begin(), good.begin() + 10)});
  cases.push_back({"file header alone", Bytes(good.begin(), good.begin() + 14)});
  cases.push_back({"shorter than the information header", Bytes(good.begin(), good.begin() + 53)});
  {
    Bmp b;
    b.header_size = 12;
    b.pixels = Bytes(4, 0);  // a whole core file of 30 bytes: 40 header bytes are read first
    add("core file shorter than 54 bytes", b);
  }

  CDIB dib;
  ASSERT_TRUE(ReadBytes(dib, good));
  const Bytes before = Snapshot(dib);
  for (const Case& c : cases) {
    g_largest_alloc = 0;
    EXPECT_FALSE(ReadBytes(dib, c.file)) << c.what;
    EXPECT_LE(g_largest_alloc.load(), std::max<std::size_t>(CDIB::kInfoSize, c.file.size()))
        << c.what;
    EXPECT_EQ(Snapshot(dib), before) << c.what;
  }
}

TEST(CdibRead, NoBytesFail) {
  CDIB dib;
  EXPECT_FALSE(dib.Read({}));
  EXPECT_EQ(dib.GetWidth(), 16);
}

class CdibLoad : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const Bytes& bytes) {
    return scratch_.Write(name, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  }
  test::ScratchDir scratch_{"reefwick-dib"};
  const std::filesystem::path& dir_ = scratch_.path();
};

TEST_F(CdibLoad, FindsTheFileWithoutRegardToCase) {
  Write("FISH.BMP", Small8().Encode());
  CDIB dib;
  ASSERT_TRUE(dib.Load((dir_ / "fish.bmp").string()));
  EXPECT_EQ(dib.GetWidth(), 3);
}

TEST_F(CdibLoad, MissingOrBrokenFileKeepsTheOldImage) {
  Bmp bad = Small8();
  bad.magic[0] = 'X';
  Write("bad.bmp", bad.Encode());
  CDIB dib;
  EXPECT_FALSE(dib.Load((dir_ / "nothing.bmp").string()));
  EXPECT_FALSE(dib.Load(""));
  EXPECT_FALSE(dib.Load((dir_ / "bad.bmp").string()));
  EXPECT_FALSE(dib.Load(dir_.string()));  // a folder
  EXPECT_EQ(dib.GetWidth(), 16);
  EXPECT_EQ(dib.BitsSize(), 256u);
}

// Load reads the headers like Read and the pixels from the file: the two
// agree on every outcome, the picture, and a refusal for size.
TEST_F(CdibLoad, ReadsAFileAsReadReadsItsBytes) {
  struct Case {
    const char* what;
    Bmp bmp;
    std::uint64_t limit = UINT64_MAX;
  };
  std::vector<Case> cases;
  cases.push_back({"8 bits", Small8()});
  {
    Bmp b = Small8();
    b.header_size = 12;
    b.colors_used = 0;
    b.table = Table(256, true);
    cases.push_back({"core header", b});
  }
  {
    Bmp b;
    b.width = 3;
    b.height = -2;
    b.pixels = Bytes(24, 0x5A);
    cases.push_back({"24 bits, top-down", b});
  }
  {
    Bmp b = Small8();
    b.file_size = 14 + 40 + 16 + 8 + 10;
    cases.push_back({"pixels shorter than claimed", b});
    b.file_size = 14 + 40 + 16 + 5;
    cases.push_back({"fewer pixels claimed than rows", b});
  }
  {
    Bmp b = Small8();
    b.colors_used = 0;
    b.pixels.clear();
    cases.push_back({"colour table cut short", b});
  }
  cases.push_back({"above the pixel limit", Small8(), 5});
  cases.push_back({"at the pixel limit", Small8(), 6});

  for (const Case& c : cases) {
    CDIB read, loaded;
    read.LimitPixels(c.limit);
    loaded.LimitPixels(c.limit);
    const bool ok = read.Read(c.bmp.Encode());
    EXPECT_EQ(loaded.Load(Write("case.bmp", c.bmp.Encode())), ok) << c.what;
    EXPECT_EQ(loaded.TooLarge(), read.TooLarge()) << c.what;
    EXPECT_EQ(Snapshot(loaded), Snapshot(read)) << c.what;
  }
}

// A loaded bitmap drawn the way the tank draws it.
TEST(CdibDraw, LoadedImagesDrawUpright) {
  gfx::Surface s(3, 2, 0x123456);
  CDIB dib;
  // Bottom-up: the second stored row is the top one.
  ASSERT_TRUE(ReadBytes(dib, Small8().Encode()));
  ASSERT_TRUE(gfx::StretchDib(s, 0, 0, 3, 2, dib.View(), 0, 0, 3, 2, gfx::Rop::Copy));
  const Bytes t = Table(4);
  auto colour = [&](int i) { return gfx::Rgb(t[4 * i + 2], t[4 * i + 1], t[4 * i]); };
  EXPECT_EQ(s.at(0, 0), colour(3));
  EXPECT_EQ(s.at(2, 0), colour(1));
  EXPECT_EQ(s.at(0, 1), colour(1));
  EXPECT_EQ(s.at(2, 1), colour(3));

  // The core form's three-byte table draws the same colours.
  Bmp core = Small8();
  core.header_size = 12;
  core.colors_used = 0;
  core.table = Table(256, true);
  gfx::Surface c(3, 2, 0);
  ASSERT_TRUE(ReadBytes(dib, core.Encode()));
  ASSERT_TRUE(gfx::StretchDib(c, 0, 0, 3, 2, dib.View(), 0, 0, 3, 2, gfx::Rop::Copy));
  const Bytes ct = Table(256, true);
  EXPECT_EQ(c.at(0, 0), gfx::Rgb(ct[3 * 3 + 2], ct[3 * 3 + 1], ct[3 * 3]));
  EXPECT_EQ(c.at(1, 0), gfx::Rgb(ct[2 * 3 + 2], ct[2 * 3 + 1], ct[2 * 3]));
}

TEST(CdibDraw, BitFieldsAndShortBitsDraw) {
  Bmp b = BitFields565(2, 2,
                       {0x00, 0xF8, 0x1F, 0x00,    // bottom row: red, blue
                        0xE0, 0x07, 0xFF, 0xFF});  // top row: green, white
  CDIB dib;
  ASSERT_TRUE(ReadBytes(dib, b.Encode()));
  gfx::Surface s(2, 2, 0x010101);
  ASSERT_TRUE(gfx::StretchDib(s, 0, 0, 2, 2, dib.View(), 0, 0, 2, 2, gfx::Rop::Copy));
  EXPECT_EQ(s.at(0, 1), 0xFF0000u);
  EXPECT_EQ(s.at(1, 1), 0x0000FFu);
  EXPECT_EQ(s.at(0, 0), 0x00FF00u);
  EXPECT_EQ(s.at(1, 0), 0xFFFFFFu);

  // A file-size field that leaves out the top row: only the bottom row draws.
  b.file_size = 14 + 40 + 12 + 4;
  ASSERT_TRUE(ReadBytes(dib, b.Encode()));
  gfx::Surface t(2, 2, 0x010101);
  ASSERT_TRUE(gfx::StretchDib(t, 0, 0, 2, 2, dib.View(), 0, 0, 2, 2, gfx::Rop::Copy));
  EXPECT_EQ(t.at(0, 1), 0xFF0000u);
  EXPECT_EQ(t.at(0, 0), 0x010101u);
}

// A file drawn band by band as it is read gives the pixels of the whole
// image loaded and drawn at once: every depth, odd widths, both row orders,
// rows missing from the file, drawn at its size, larger and smaller, with
// bands of one row, a few rows and the whole image.
TEST_F(CdibLoad, BandsDrawWhatTheWholeImageDraws) {
  struct Case {
    const char* what;
    Bmp bmp;
  };
  std::uint32_t seed = 7;
  auto noise = [&](std::size_t n) {
    Bytes b(n);
    for (auto& v : b) v = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
    return b;
  };
  auto image = [&](int w, int h, int bits, int colours) {
    Bmp b;
    b.width = w;
    b.height = h;
    b.bit_count = static_cast<std::uint16_t>(bits);
    b.colors_used = static_cast<std::uint32_t>(colours);
    b.table = Table(colours);
    b.pixels = noise(std::size_t{gfx::BmpStride(w, bits)} * static_cast<std::size_t>(std::abs(h)));
    return b;
  };
  std::vector<Case> cases = {
      {"1 bit", image(13, 9, 1, 2)},          {"4 bits, top-down", image(7, -11, 4, 16)},
      {"8 bits", image(33, 10, 8, 200)},      {"24 bits", image(17, 13, 24, 0)},
      {"24 bits, top-down", image(5, -8, 24, 0)}, {"32 bits", image(9, 7, 32, 0)},
  };
  {
    Bmp b = BitFields565(11, 6, noise(gfx::BmpStride(11, 16) * 6));
    cases.push_back({"16-bit fields", b});
  }
  for (bool topDown : {false, true}) {
    // The file's size field leaves out the last two stored rows and the
    // padding of the one before.
    Bmp b = image(7, topDown ? -9 : 9, 24, 0);
    b.file_size = 14 + 40 + gfx::BmpStride(7, 24) * 6 + 21;
    cases.push_back({topDown ? "rows missing, top-down" : "rows missing", b});
  }
  for (const Case& c : cases) {
    const std::string path = Write("band.bmp", c.bmp.Encode());
    CDIB whole;
    ASSERT_TRUE(whole.Load(path)) << c.what;
    const int w = c.bmp.width, h = std::abs(c.bmp.height);
    const std::size_t stride = gfx::BmpStride(w, c.bmp.bit_count);
    struct Size {
      int w, h;
    };
    for (const Size size : {Size{w, h}, Size{w + 1, h + 1}, Size{3 * w, 2 * h + 1}, Size{w / 2 + 1, h / 3 + 1}}) {
      for (const std::size_t band : {std::size_t{1}, 3 * stride, std::size_t{1} << 20}) {
        gfx::Surface expected(size.w + 2, size.h + 2, 0x123456), got(size.w + 2, size.h + 2, 0x123456);
        gfx::StretchDib(expected, 1, 1, size.w, size.h, whole.View(), 0, 0, w, h, gfx::Rop::Copy);
        CDIB banded;
        int bands = 0;
        ASSERT_TRUE(banded.LoadInBands(path, band, [&](const gfx::DibView& view, const gfx::DibBand& b) {
          ++bands;
          gfx::StretchDib(got, 1, 1, size.w, size.h, view, 0, 0, w, h, gfx::Rop::Copy, b);
        })) << c.what;
        EXPECT_EQ(bands > 1, band < std::size_t(h) * stride) << c.what;
        EXPECT_TRUE(got.pixels() == expected.pixels()) << c.what << " at " << size.w << " x " << size.h << ", bands of "
                                                   << band << " bytes";
        EXPECT_EQ(banded.GetWidth(), w);
        EXPECT_EQ(banded.BitsSize(), 0u);
      }
    }
  }

  // What Load refuses, this refuses, drawing nothing and keeping the image.
  Bmp bad = Small8();
  bad.magic[0] = 'X';
  CDIB dib;
  bool drawn = false;
  auto draw = [&](const gfx::DibView&, const gfx::DibBand&) { drawn = true; };
  EXPECT_FALSE(dib.LoadInBands(Write("bad.bmp", bad.Encode()), 64, draw));
  EXPECT_FALSE(dib.LoadInBands((dir_ / "nothing.bmp").string(), 64, draw));
  dib.LimitPixels(5);
  EXPECT_FALSE(dib.LoadInBands(Write("small.bmp", Small8().Encode()), 64, draw));
  EXPECT_TRUE(dib.TooLarge());
  EXPECT_FALSE(drawn);
  EXPECT_EQ(dib.GetWidth(), 16);
}

TEST(CdibMove, MovedFromHoldsNoImage) {
  CDIB a;
  ASSERT_TRUE(ReadBytes(a, Small8().Encode()));
  const Bytes before = Snapshot(a);
  CDIB b(std::move(a));
  EXPECT_EQ(Snapshot(b), before);
  EXPECT_EQ(a.BitsSize(), 0u);  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(a.GetWidth(), 0);
  EXPECT_EQ(a.View().bits_size, 0u);
}

}  // namespace
}  // namespace rw
