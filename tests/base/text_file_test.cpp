#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/base.h"
#include "support/test_support.h"

namespace rw {
namespace {

using namespace std::string_literals;

class TextFileTest : public ::testing::Test {
 protected:
  // Opens a file holding exactly these bytes.
  void OpenWith(std::string_view bytes) {
    const std::string path = dir_.Write("tank/SAMPLE.rwd", bytes);
    ASSERT_TRUE(file_.Open(path));
  }
  std::vector<std::string> AllLines(int size) {
    std::vector<std::string> lines;
    std::string line;
    while (file_.ReadLine(line, size)) lines.push_back(line);
    return lines;
  }

  test::ScratchDir dir_;
  test::FakeCodec codec_;
  TextFile file_;
};

TEST_F(TextFileTest, OpenResolvesCaseAndRefusesFoldersAndMisses) {
  dir_.Write("Tank/Sea.rwd", "x\n");
  EXPECT_TRUE(file_.Open(ToUpperAscii(dir_.str() + "\\tank\\sea.rwd")));
  EXPECT_TRUE(file_.IsOpen());
  EXPECT_FALSE(file_.Open(dir_.str() + "/Tank"));
  EXPECT_FALSE(file_.IsOpen());
  EXPECT_FALSE(file_.Open(dir_.str() + "/Tank/none.rwd"));
  EXPECT_FALSE(file_.Open(""));
  std::string line;
  EXPECT_FALSE(file_.ReadLine(line, 255));
  EXPECT_EQ(file_.Tell(), -1);
  EXPECT_FALSE(file_.Seek(0));
}

TEST_F(TextFileTest, ReadLineKeepsBytesAndTranslatesCrLf) {
  OpenWith("a\r\nb\rc\r\n\r\r\nab\0cd\nlast"s);
  EXPECT_EQ(AllLines(255), (std::vector<std::string>{"a\n", "b\rc\n", "\r\n", "ab\0cd\n"s, "last"}));
}

TEST_F(TextFileTest, LongLinesArriveInPiecesOfSizeMinusOne) {
  OpenWith("abcdefghijkl\nxyz\n");
  EXPECT_EQ(AllLines(8), (std::vector<std::string>{"abcdefg", "hijkl\n", "xyz\n"}));
}

TEST_F(TextFileTest, CrLfCountsAsOneByteAtTheLimit) {
  // 253 bytes and a line end fill a 255-byte buffer exactly, in either form;
  // 254 bytes leave the line end for a piece of its own.
  for (const char* eol : {"\n", "\r\n"}) {
    OpenWith(std::string(253, 'x') + eol + std::string(254, 'y') + eol);
    EXPECT_EQ(AllLines(255), (std::vector<std::string>{std::string(253, 'x') + "\n",
                                                       std::string(254, 'y'), "\n"}))
        << (eol[0] == '\r' ? "CRLF" : "LF");
  }
}

TEST_F(TextFileTest, CtrlZEndsTheText) {
  OpenWith("a\r\nb\x1a" "c\nd\n");
  EXPECT_EQ(AllLines(255), (std::vector<std::string>{"a\n", "b"}));
  std::string line;
  EXPECT_FALSE(file_.ReadLine(line, 255));
  ASSERT_TRUE(file_.Seek(0));
  EXPECT_TRUE(file_.ReadLine(line, 255));
  EXPECT_EQ(line, "a\n");
}

TEST_F(TextFileTest, TinyBuffersReadNothing) {
  OpenWith("abc\n");
  std::string line = "old";
  EXPECT_FALSE(file_.ReadLine(line, 1));
  EXPECT_FALSE(file_.ReadLine(line, 0));
  EXPECT_FALSE(file_.ReadLine(line, -5));
  EXPECT_EQ(line, "");
  EXPECT_EQ(AllLines(2), (std::vector<std::string>{"a", "b", "c", "\n"}));
}

TEST_F(TextFileTest, ReadDataLineSkipsOnlyByTheFirstByte) {
  OpenWith("/comment\n;comment\n\0hidden\n ;data\n\n  two words \r\n\t/x\nab\0cd\n"s);
  EXPECT_EQ(ReadDataLine(file_, 255, codec_), ";data");
  EXPECT_EQ(ReadDataLine(file_, 255, codec_), "");  // a blank line is not skipped
  EXPECT_EQ(ReadDataLine(file_, 255, codec_), "two words");
  EXPECT_EQ(ReadDataLine(file_, 255, codec_), "/x");
  EXPECT_EQ(ReadDataLine(file_, 255, codec_), "ab");  // the text ends at a NUL
  const long end = file_.Tell();
  EXPECT_EQ(ReadDataLine(file_, 255, codec_), "");
  EXPECT_EQ(file_.Tell(), end);
}

TEST_F(TextFileTest, ReadDataLineTestsEachPieceOfALongLine) {
  // With an 8-byte buffer the line arrives as "1234567", "/commen", "t\n":
  // the middle piece starts with "/" and is skipped.
  OpenWith("1234567/comment\nnext\n");
  EXPECT_EQ(ReadDataLine(file_, 8, codec_), "1234567");
  EXPECT_EQ(ReadDataLine(file_, 8, codec_), "t");
  EXPECT_EQ(ReadDataLine(file_, 8, codec_), "next");
}

TEST_F(TextFileTest, ReadDataLineDecodesShiftJisAndKeepsUtf8) {
  OpenWith("\x8b\x9b\x82\xa0 fish\r\n魚 fish\n");
  EXPECT_EQ(ReadDataLine(file_, 255, codec_), "魚あ fish");
  EXPECT_EQ(codec_.calls, 1);
  EXPECT_EQ(ReadDataLine(file_, 255, codec_), "魚 fish");
  EXPECT_EQ(codec_.calls, 1);
}

TEST_F(TextFileTest, FindSectionReadsForwardOnly) {
  OpenWith(
      "YM's header\n"
      "[OPTION]\n"
      "  [fish] any text\n"
      "kind\n"
      ";[BOTTOM]\n"
      "[BOTTOM]\n"
      "sand\n");
  EXPECT_EQ(ReadDataLine(file_, 255, codec_), "YM's header");
  // [FISH] matches upper-cased and left-trimmed, text after the tag ignored.
  EXPECT_TRUE(FindSection("[FISH]", file_, 255, codec_));
  EXPECT_EQ(ReadDataLine(file_, 255, codec_), "kind");
  // The commented tag does not begin with the tag; the next line does.
  EXPECT_TRUE(FindSection("[BOTTOM]", file_, 255, codec_));
  EXPECT_EQ(ReadDataLine(file_, 255, codec_), "sand");
  // [OPTION] stands behind: not found, and the file stays where it was.
  EXPECT_FALSE(FindSection("[OPTION]", file_, 255, codec_));
  EXPECT_EQ(ReadDataLine(file_, 255, codec_), "");
}

TEST_F(TextFileTest, FindSectionMissGoesBackToWhereItStarted) {
  OpenWith("[OPTION]\nNUMBEROFFISHES=3\n[FISH]\na,b,1,1\n");
  ASSERT_TRUE(FindSection("[OPTION]", file_, 255, codec_));
  const long pos = file_.Tell();
  EXPECT_FALSE(FindSection("[SOUND]", file_, 255, codec_));
  EXPECT_EQ(file_.Tell(), pos);
  EXPECT_EQ(ReadDataLine(file_, 255, codec_), "NUMBEROFFISHES=3");
}

TEST_F(TextFileTest, FindSectionLooksAtPiecesAndShiftJisLines) {
  // The tag at the start of the second piece of a long line is found.
  OpenWith("\x8b\x9b\x82\xa0\n" "1234567[FISH]\nafter\n");
  EXPECT_TRUE(FindSection("[FISH]", file_, 8, codec_));
  EXPECT_EQ(ReadDataLine(file_, 8, codec_), "after");
}

}  // namespace
}  // namespace rw
