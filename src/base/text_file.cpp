// Tank text files: the classic text-mode line read, data lines and the
// section search.
#include "base/base.h"

namespace rw {

namespace {

constexpr int kEndOfText = 0x1a;  // Ctrl-Z: end of a text file read in text mode

// The text a character buffer holds: up to its first NUL.
std::string_view UpToNul(std::string_view s) { return s.substr(0, s.find('\0')); }

}  // namespace

TextFile::~TextFile() { Close(); }

bool TextFile::Open(std::string_view path) {
  Close();
  const std::string resolved = ResolvePath(path);
  if (resolved.empty()) return false;
  m_pFile = OpenRegularFile(resolved);
  return m_pFile != nullptr;
}

void TextFile::Close() {
  if (m_pFile != nullptr) {
    std::fclose(m_pFile);
    m_pFile = nullptr;
  }
}

bool TextFile::ReadLine(std::string& line, int size) {
  line.clear();
  // A buffer of one byte holds only the terminator: nothing can be read,
  // and returning empty pieces for ever would hang every reader.
  if (m_pFile == nullptr || size < 2) return false;
  const std::size_t limit = static_cast<std::size_t>(size) - 1;
  while (line.size() < limit) {
    int c = std::getc(m_pFile);
    if (c == EOF) break;
    if (c == kEndOfText) {
      std::ungetc(c, m_pFile);  // stays the end for every later read
      break;
    }
    if (c == '\r') {
      // Text mode: "\r\n" arrives as "\n"; a lone "\r" stays.
      const int next = std::getc(m_pFile);
      if (next == '\n') {
        c = '\n';
      } else if (next != EOF) {
        std::ungetc(next, m_pFile);
      }
    }
    line += static_cast<char>(c);
    if (c == '\n') break;
  }
  return !line.empty();
}

long TextFile::Tell() const {
  if (m_pFile == nullptr) return -1;
  return std::ftell(m_pFile);
}

bool TextFile::Seek(long pos) {
  if (m_pFile == nullptr || pos < 0) return false;
  return std::fseek(m_pFile, pos, SEEK_SET) == 0;
}

std::string ReadDataLine(TextFile& file, int size, const platform::TextCodec& codec) {
  std::string line;
  while (file.ReadLine(line, size)) {
    const char first = line[0];
    if (first == '/' || first == ';' || first == '\0') continue;
    return DecodeText(Trim(UpToNul(line)), codec);
  }
  return {};
}

bool FindSection(std::string_view tag, TextFile& file, int size, const platform::TextCodec& codec) {
  const long start = file.Tell();
  if (start < 0) return false;
  std::string line;
  while (file.ReadLine(line, size)) {
    const std::string text = ToUpperAscii(TrimLeft(DecodeText(UpToNul(line), codec)));
    if (text.starts_with(tag)) return true;
  }
  file.Seek(start);
  return false;
}

}  // namespace rw
