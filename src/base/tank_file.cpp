// The line reader shared by the tank readers (data, character and random
// list files): the data-line and section rules, an end-of-file answer that
// an empty line cannot fake, and line numbers for whoever asks what was
// dropped.
#include <algorithm>
#include <cstdio>

#include "base/base.h"

namespace rw {

namespace {

constexpr int kEndOfText = 0x1a;  // Ctrl-Z ends a file read in text mode
// Files larger than this are not indexed for line numbers (only the
// diagnostics need them; a tank file is a few kilobytes).
constexpr long kMaxIndexedBytes = 8L << 20;

}  // namespace

TankFile::TankFile(const platform::TextCodec& codec, TankDiagnostics* diag)
    : m_codec(codec), m_pDiag(diag) {}

bool TankFile::Open(std::string_view path) {
  Close();
  m_strPath = std::string(path);
  if (!m_file.Open(path)) return false;
  if (m_pDiag != nullptr) IndexLines();
  return true;
}

// Reads the file once with the readers' own line read, noting where lines
// start and reporting every line the buffer cuts into pieces; then goes
// back to the start.
void TankFile::IndexLines() {
  m_lineStarts.push_back(0);
  std::string piece;
  int pieces = 0;     // of the current line so far
  long lineBytes = 0;  // its bytes before the line end
  auto endLine = [&] {
    if (pieces > 1) {
      const int line = static_cast<int>(m_lineStarts.size());
      if (lineBytes == kTankLineBytes && pieces == 2) {
        Report(line, "line of " + std::to_string(kTankLineBytes) +
                         " bytes: its line end no longer fits the line buffer and reads as an extra "
                         "empty line (" + std::to_string(kTankLineBytes - 1) +
                         " bytes fit with the line end)");
      } else {
        Report(line, "line of " + std::to_string(lineBytes) + " bytes is cut into " +
                         std::to_string(pieces) + " pieces of at most " + std::to_string(kTankLineBytes) +
                         " bytes, each read as a line of its own");
      }
    }
    pieces = 0;
    lineBytes = 0;
  };
  while (m_file.ReadLine(piece, kTankLineBuffer)) {
    ++pieces;
    const bool ends = piece.back() == '\n';
    lineBytes += static_cast<long>(piece.size()) - (ends ? 1 : 0);
    if (ends) {
      endLine();
      m_lineStarts.push_back(m_file.Tell());
    }
    if (m_file.Tell() > kMaxIndexedBytes) {
      m_lineStarts.clear();  // too large to number
      break;
    }
  }
  if (!m_lineStarts.empty()) endLine();
  m_file.Seek(0);
}

void TankFile::Close() {
  m_file.Close();
  m_bEnd = false;
  m_nLine = 0;
  m_lineStarts.clear();
}

bool TankFile::Seek(long pos) {
  m_bEnd = false;
  return m_file.Seek(pos);
}

bool TankFile::NothingLeft() {
  std::FILE* f = m_file.file();
  if (f == nullptr) return true;
  const int c = std::getc(f);
  if (c == EOF) return true;
  std::ungetc(c, f);
  return c == kEndOfText;
}

int TankFile::LineAt(long offsetAfter) const {
  if (m_lineStarts.empty() || offsetAfter <= 0) return 0;
  // The line holding the last byte read.
  const long last = offsetAfter - 1;
  auto it = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), last);
  return static_cast<int>(it - m_lineStarts.begin());
}

std::string TankFile::Next() {
  if (!m_file.IsOpen()) {
    m_bEnd = true;
    return {};
  }
  std::string line = ReadDataLine(m_file, kTankLineBuffer, m_codec);
  if (line.empty() && NothingLeft()) m_bEnd = true;
  if (m_pDiag != nullptr) m_nLine = LineAt(m_file.Tell());
  return line;
}

bool TankFile::Find(std::string_view tag) {
  if (!m_file.IsOpen()) return false;
  const bool found = FindSection(tag, m_file, kTankLineBuffer, m_codec);
  if (found) {
    m_bEnd = false;
    if (m_pDiag != nullptr) m_nLine = LineAt(m_file.Tell());
  }
  return found;
}

int TankFile::LineOfSection(std::string_view tag) {
  if (m_pDiag == nullptr || !m_file.IsOpen()) return 0;
  const long here = m_file.Tell();
  const bool end = m_bEnd;
  int line = 0;
  if (m_file.Seek(0) && FindSection(tag, m_file, kTankLineBuffer, m_codec)) {
    line = LineAt(m_file.Tell());
  }
  m_file.Seek(here);
  m_bEnd = end;
  return line;
}

void TankFile::Report(int line, const std::string& message) const {
  if (m_pDiag != nullptr) m_pDiag->Report(m_strPath, line, message);
}

}  // namespace rw
