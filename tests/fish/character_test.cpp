// The character file reader, each case read as UTF-8 with "\n" line ends and
// as Shift-JIS with "\r\n".
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "fish/fish.h"
#include "platform/headless/host_services.h"

namespace rw {
namespace {

using test::Lines;

// Runs CFishKind::ReadCharacter over small character files and compares the fields it leaves
// behind with expected ones. Of copies those fields from a kind into a Character, whose member
// defaults mirror a kind that has read nothing, so an expectation names just the values that
// differ. The table from Cases is written to disk in two encodings, and each copy is read without
// and with a report sink, which must not alter the result. Separate tests cover file lookup, the
// wording of reports and over-long lines.
struct Character {
  int turnOdds = 150, speedX = 4, speedY = 3, zone = 0, spurt = 5, foodRange = 20,
      schoolOdds = 0, schoolDist = 6, temper = 2, rest = 0, upDown = 0, upRange = 0;
  bool frontGlass = false;
  // Compares member by member, so a field added to Character takes part at once; it must also be
  // added to Of and to the printing below.
  friend bool operator==(const Character&, const Character&) = default;
  // GoogleTest picks this up to print both sides of a failed EXPECT_EQ in readable form.
  friend std::ostream& operator<<(std::ostream& os, const Character& c) {
    return os << "{turn " << c.turnOdds << " speed " << c.speedX << "," << c.speedY << " zone "
              << c.zone << " spurt " << c.spurt << " food " << c.foodRange << " school "
              << c.schoolOdds << "/" << c.schoolDist << " temper " << c.temper << " rest "
              << c.rest << " updown " << c.upDown << " uprange " << c.upRange << " glass "
              << c.frontGlass << "}";
  }
};

// The values are matched by position with the member order of Character. Nearly all are ints, so
// two swapped entries would still compile and compare the wrong fields.
Character Of(const CFishKind& k) {
  return {k.m_nTurnOdds, k.m_nSpeedX,      k.m_nSpeedY,     k.m_nZone,   k.m_nSpurt,
          k.m_nFoodRange, k.m_nSchoolOdds, k.m_nSchoolDist, k.m_nTemper, k.m_nRest,
          k.m_nUpDown,   k.m_nUpRange,    k.m_bFrontGlass};
}

constexpr const char* kHead = "YM's Screen Saver Reefwick Character\n";

struct Case {
  const char* name;
  std::string text;
  Character want;
  // Checked in both directions: true demands that the sink hears nothing, and the default false
  // demands at least one report. A new row without any complaint must therefore set it.
  bool clean = false;  // a file check has nothing to say about
};

using Heard = test::HeardReports;

// Rows with plain braces list values in member order; rows with designators leave the rest at the
// defaults. In "full file", 100, 5, 2 are turn odds and speeds, 上が大好き gives zone 6, then come 7,
// 30, 50, 4, and 人なつっこい gives temper 3. The extra section supplies rest 12, up-down 4, range 35
// and the glass flag.
std::vector<Case> Cases() {
  // A std::string is needed because some rows put a literal in front of the header, and two
  // character pointers cannot be added.
  const std::string H = kHead;
  // Missing or empty lines differ by position: the first four values become 0, later ones keep
  // their defaults. So in the row with [MOV DATA] ahead of the extra section, 100, 9, 9 and Top
  // are dropped, 90 and 7 are read after DATA END, and vertical speed and zone end as 0, while
  // spurt stays 5.
  return {
      {"header only: first four lines read as empty", H,
       {.turnOdds = 0, .speedX = 0, .speedY = 0, .zone = 0}},
      {"full file",
       "; comment before the header\n" + H +
           Lines({"// comment", "[MOV EXTRA DATA]", "前面ガラスにへばりつき", "上に動く範囲=35",
                  "上下が大好き", "12", "DATA END", "[MOV DATA]", "100", "5", "2", "上が大好き",
                  "7", "30", "50", "4", "人なつっこい"}),
       {100, 5, 2, 6, 7, 30, 50, 4, 3, 12, 4, 35, true},
       true},
      {"four value lines keep the defaults of the rest",
       H + Lines({"[MOV DATA]", "80", "6", "1", "Bottom"}),
       {.turnOdds = 80, .speedX = 6, .speedY = 1, .zone = 5}},
      {"empty value lines: 1-4 become 0, 5-9 keep defaults",
       H + Lines({"[MOV DATA]", "", "", "", "", "", "15", "", "", ""}),
       {.turnOdds = 0, .speedX = 0, .speedY = 0, .zone = 0, .foodRange = 15}},
      {"numbers: blanks, sign, trailing text",
       H + Lines({"[MOV DATA]", "  -7", "+3x", "abc", "Top"}),
       {.turnOdds = -7, .speedX = 3, .speedY = 0, .zone = 6}},
      {"Scared is timid",
       H + Lines({"[MOV DATA]", "1", "1", "1", "", "", "", "", "", "Scared"}),
       {1, 1, 1, 0, 5, 20, 0, 6, 1}},
      {"恐がり is timid",
       H + Lines({"[MOV DATA]", "1", "1", "1", "", "", "", "", "", "恐がり"}),
       {1, 1, 1, 0, 5, 20, 0, 6, 1}},
      {"only the Japanese word is friendly",
       H + Lines({"[MOV DATA]", "1", "1", "1", "", "", "", "", "", "Friendly"}),
       {1, 1, 1, 0, 5, 20, 0, 6, 2}},
      {"up-down likings: later lines replace earlier ones",
       H + Lines({"[MOV EXTRA DATA]", "上下が大大好き", "DATA END", "[MOV DATA]", "1", "1", "1"}),
       {.turnOdds = 1, .speedX = 1, .speedY = 1, .upDown = 5}},
      {"up-down alone is neutral",
       H + Lines({"[MOV EXTRA DATA]", "上下", "DATA END", "[MOV DATA]", "1", "1", "1"}),
       {.turnOdds = 1, .speedX = 1, .speedY = 1, .upDown = 2}},
      {"up-down dislikes",
       H + Lines({"[MOV EXTRA DATA]", "上下が嫌い", "DATA END", "[MOV DATA]", "1", "1", "1"}),
       {.turnOdds = 1, .speedX = 1, .speedY = 1, .upDown = 1}},
      {"up-down likes",
       H + Lines({"[MOV EXTRA DATA]", "上下が好き", "DATA END", "[MOV DATA]", "1", "1", "1"}),
       {.turnOdds = 1, .speedX = 1, .speedY = 1, .upDown = 3}},
      {"rest: a later number replaces, an empty line sets 0, range line wins over up-down",
       H + Lines({"[MOV EXTRA DATA]", "10", "25", "上下 上に動く範囲=40", "DATA END",
                  "[MOV DATA]", "1", "1", "1"}),
       {.turnOdds = 1, .speedX = 1, .speedY = 1, .rest = 25, .upRange = 40}},
      {"an empty extra line reads as rest 0",
       H + Lines({"[MOV EXTRA DATA]", "30", "", "DATA END", "[MOV DATA]", "1", "1", "1"}),
       {.turnOdds = 1, .speedX = 1, .speedY = 1, .rest = 0}},
      {"front glass only as the whole line",
       H + Lines({"[MOV EXTRA DATA]", "前面ガラスにへばりつき!", "DATA END", "[MOV DATA]", "1",
                  "1", "1"}),
       {.turnOdds = 1, .speedX = 1, .speedY = 1}},
      {"[MOV DATA] before the extra section loses its values",
       H + Lines({"[MOV DATA]", "100", "9", "9", "Top", "[MOV EXTRA DATA]", "12", "DATA END",
                  "90", "7"}),
       {.turnOdds = 90, .speedX = 7, .speedY = 0, .zone = 0, .rest = 12}},
      {"no [MOV DATA]: the values follow the header",
       H + Lines({"120", "3", "2", "Upper"}),
       {.turnOdds = 120, .speedX = 3, .speedY = 2, .zone = 2}},
      {"extra section without DATA END stops at the end and keeps its values",
       H + Lines({"[MOV EXTRA DATA]", "前面ガラスにへばりつき", "8"}),
       {.turnOdds = 0, .speedX = 0, .speedY = 0, .rest = 8, .frontGlass = true}},
      {"section tags in any case, with text after them",
       H + Lines({"  [mov data] speeds", "60", "2", "2", "中層が好き"}),
       {.turnOdds = 60, .speedX = 2, .speedY = 2, .zone = 7}},
      {"zone: English word", H + Lines({"[MOV DATA]", "1", "1", "1", "Dislike Bottom"}),
       {.turnOdds = 1, .speedX = 1, .speedY = 1, .zone = 1}},
      {"zone: letter case counts", H + Lines({"[MOV DATA]", "1", "1", "1", "dislike bottom"}),
       {.turnOdds = 1, .speedX = 1, .speedY = 1, .zone = 0}},
      {"zone: Japanese words", H + Lines({"[MOV DATA]", "1", "1", "1", "上が嫌い"}),
       {.turnOdds = 1, .speedX = 1, .speedY = 1, .zone = 3}},
      {"zone: 下が好き", H + Lines({"[MOV DATA]", "1", "1", "1", "下が好き"}),
       {.turnOdds = 1, .speedX = 1, .speedY = 1, .zone = 4}},
      {"zone: 底が嫌い", H + Lines({"[MOV DATA]", "1", "1", "1", "底が嫌い"}),
       {.turnOdds = 1, .speedX = 1, .speedY = 1, .zone = 1}},
      {"zone: unknown word", H + Lines({"[MOV DATA]", "1", "1", "1", "底が好き"}),
       {.turnOdds = 1, .speedX = 1, .speedY = 1, .zone = 0}},
      {"header in other letter case: defaults",
       "YM's screen saver Reefwick Character\n" + Lines({"[MOV DATA]", "1", "1", "1"}), {}},
      {"blank line before the header: defaults", "\n" + H + Lines({"[MOV DATA]", "1"}), {}},
  };
}

// Expects bare "\n" ends; an existing "\r\n" would gain a second "\r". It can work on Shift-JIS
// bytes because the second byte of a two-byte character is 0x40 or higher and so cannot be
// mistaken for a newline.
std::string WithCrLf(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

TEST(ReadCharacter, CasesReadAlikeInUtf8AndShiftJis) {
  const auto host_codec = headless::MakeHostTextCodec();
  const platform::TextCodec& codec = *host_codec;
  test::ScratchDir dir;
  for (const Case& c : Cases()) {
    const std::string sjis = codec.Utf8ToCp932(c.text);
    // No row contains a question mark, so one in the converted text is taken as a character lost
    // in conversion. A row with a real "?" would end the whole test here, not just its own case.
    ASSERT_EQ(sjis.find('?'), std::string::npos) << c.name;
    const struct {
      const char* encoding;
      std::string bytes;
    } variants[] = {{"UTF-8", c.text}, {"Shift-JIS", WithCrLf(sjis)}};
    // Lives outside the encoding loop so that the second pass can compare with the first, and is
    // new for each case so that reports don't carry over to the next row.
    std::vector<std::string> heardBefore;
    for (const auto& v : variants) {
      // Both variants use the same file name, so each must be written and read before the next one
      // replaces it.
      const std::string path = dir.Write("kind.rwc", v.bytes);
      CFishKind kind;
      kind.ReadCharacter(path, codec);
      EXPECT_EQ(Of(kind), c.want) << c.name << " (" << v.encoding << ")";
      // A listening sink changes nothing that is read, and hears the same
      // in either encoding.
      Heard heard;
      // A fresh kind, so values left by the read without a sink cannot hide a field that this read
      // fails to set.
      CFishKind listened;
      listened.ReadCharacter(path, codec, &heard);
      EXPECT_EQ(Of(listened), c.want) << c.name << " (" << v.encoding << ", with a sink)";
      EXPECT_EQ(heard.lines.empty(), c.clean) << c.name << " (" << v.encoding << ")\n"
                                              << testing::PrintToString(heard.lines);
      // True from the second variant on. It depends on v being a reference into the array: with a
      // copy the address would always differ, and the first pass would be compared with an empty
      // list.
      if (&v != variants) {
        EXPECT_EQ(heard.lines, heardBefore) << c.name;
      }
      heardBefore = heard.lines;
    }
  }
}

TEST(ReadCharacter, NameFoundInAnyCaseAndMissingFileGivesDefaults) {
  const auto host_codec = headless::MakeHostTextCodec();
  const platform::TextCodec& codec = *host_codec;
  test::ScratchDir dir;
  dir.Write("Neon.rwc", std::string(kHead) + Lines({"[MOV DATA]", "70", "2", "1", "Top"}));
  CFishKind kind;
  // The file on disk is Neon.rwc, so this passes on a case-sensitive file system just if the
  // reader searches the directory itself.
  kind.ReadCharacter(dir.File("NEON.RWC"), codec);
  EXPECT_EQ(Of(kind), (Character{.turnOdds = 70, .speedX = 2, .speedY = 1, .zone = 6}));
  // A second read starts from the defaults again.
  kind.ReadCharacter(dir.File("missing.rwc"), codec);
  // The same kind held 70, 2, 1 and zone 6 a moment ago. A missing file gives turn odds 150 and
  // speeds 4 and 3, unlike a file with a header alone, which gives zeros.
  EXPECT_EQ(Of(kind), Character{});
  kind.ReadCharacter("", codec);
  EXPECT_EQ(Of(kind), Character{});
}

TEST(ReadCharacter, SinkHearsUnderTheNameOnDisk) {
  const auto host_codec = headless::MakeHostTextCodec();
  const platform::TextCodec& codec = *host_codec;
  test::ScratchDir dir;
  dir.Write("Neon.rwc", std::string(kHead) + Lines({"[MOV DATA]", "70", "2", "1", "Uper", "5", "20", "0", "6",
                                                    "Normal"}));
  Heard heard;
  CFishKind kind;
  kind.ReadCharacter(dir.File("NEON.RWC"), codec, &heard);
  // The path asked for was NEON.RWC; reports must carry the spelling found on disk.
  EXPECT_EQ(heard.file, dir.File("Neon.rwc"));
  EXPECT_EQ(heard.lines, (std::vector<std::string>{
                             "6: unknown zone word \"Uper\" (did you mean \"Upper\"?); the kind has no zone "
                             "preference"}));
  // The sink is used again, so it is emptied to let the next comparison cover the second read
  // alone.
  heard.lines.clear();
  kind.ReadCharacter(dir.File("gone.rwc"), codec, &heard);
  // Number 0 is used when the report concerns the file as a whole and there is no line to point
  // to.
  EXPECT_EQ(heard.lines,
            (std::vector<std::string>{"0: character file not found; the kind keeps the default character"}));
}

TEST(ReadCharacter, LongLineIsReadAsSeveralLines) {
  const auto host_codec = headless::MakeHostTextCodec();
  const platform::TextCodec& codec = *host_codec;
  test::ScratchDir dir;
  // The line buffer of the tank readers takes 254 bytes: "4" ends the first
  // piece and "2" is read as a line of its own.
  const std::string longRest = std::string(253, ' ') + "42";
  const std::string path = dir.Write(
      "k.rwc", std::string(kHead) + Lines({"[MOV EXTRA DATA]", longRest, "DATA END"}));
  CFishKind kind;
  kind.ReadCharacter(path, codec);
  // Rest is set to 4 by the first piece and then replaced by 2, since a later number wins. A
  // result of 42 would mean the line was read whole, and 4 that its tail was thrown away.
  EXPECT_EQ(kind.m_nRest, 2);
}

}  // namespace
}  // namespace rw
