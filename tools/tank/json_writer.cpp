/*
 * Writes JSON straight to a stream, remembering just the open containers and whether a key is
 * waiting for its value. Keys and values first pass through BeforeValue, which decides the comma,
 * line break and indentation. Callers must close each container with its matching End call and
 * follow each Key with one value.
 */
#include "json_writer.h"

#include <charconv>
#include <cmath>

#include "platform/ascii.h"

namespace tanktool {

namespace {

// Length of the valid UTF-8 sequence at s[i], or 0.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  std::size_t len = 0;
  // Bounds for the second byte, narrowed below for four lead bytes: e0 and f0 to refuse overlong
  // forms, ed to refuse surrogates, f4 to stay within U+10FFFF. The bytes ed a0 80 (U+D800) thus
  // give 0.
  unsigned char lo = 0x80, hi = 0xbf;
  if (c < 0x80) return 1;
  if (c >= 0xc2 && c <= 0xdf) {
    len = 2;
  } else if (c >= 0xe0 && c <= 0xef) {
    len = 3;
    if (c == 0xe0) lo = 0xa0;
    if (c == 0xed) hi = 0x9f;
  } else if (c >= 0xf0 && c <= 0xf4) {
    len = 4;
    if (c == 0xf0) lo = 0x90;
    if (c == 0xf4) hi = 0x8f;
  } else {
    return 0;
  }
  if (s.size() - i < len) return 0;
  const auto c1 = static_cast<unsigned char>(s[i + 1]);
  if (c1 < lo || c1 > hi) return 0;
  for (std::size_t k = 2; k < len; ++k) {
    if ((static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80) return 0;
  }
  return len;
}

}  // namespace

std::string JsonWriter::Quote(std::string_view s) {
  std::string out = "\"";
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
          if (c < 0x20 || c == 0x7f) {
            out += "\\u00";
            out += rw::platform::HexDigitChar(c >> 4);
            out += rw::platform::HexDigitChar(c & 15);
          } else {
            out += static_cast<char>(c);
          }
      }
      ++i;
      continue;
    }
    const std::size_t len = Utf8Length(s, i);
    if (len == 0) {
      out += "\\ufffd";
      // Steps over one byte only, so a valid character right after a bad byte survives. The bytes
      // ed a0 80 become three replacements.
      ++i;
    } else {
      out.append(s.substr(i, len));
      i += len;
    }
  }
  out += '"';
  return out;
}

void JsonWriter::NewLine() {
  out_ << '\n';
  for (std::size_t i = 0; i < stack_.size(); ++i) out_ << "  ";
}

void JsonWriter::BeforeValue() {
  // The key has already written the comma and indentation, so its value follows on the same line.
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (stack_.empty()) return;
  Level& l = stack_.back();
  if (!l.first) out_ << (l.compact ? ", " : ",");
  l.first = false;
  if (!l.compact) NewLine();
}

bool JsonWriter::InCompact() const { return !stack_.empty() && stack_.back().compact; }

void JsonWriter::BeginObject(bool compact) {
  BeforeValue();
  out_ << '{';
  // Pushed after BeforeValue, so the comma before the brace is judged by the enclosing level.
  // Compactness is inherited from that level.
  stack_.push_back({false, true, compact || InCompact()});
}

void JsonWriter::EndObject() {
  const Level l = stack_.back();
  stack_.pop_back();
  // The level is already popped, so the brace lines up with the line that opened it. An empty
  // object stays {}.
  if (!l.first && !l.compact) NewLine();
  out_ << '}';
}

void JsonWriter::BeginArray(bool compact) {
  BeforeValue();
  out_ << '[';
  stack_.push_back({true, true, compact || InCompact()});
}

void JsonWriter::EndArray() {
  const Level l = stack_.back();
  stack_.pop_back();
  if (!l.first && !l.compact) NewLine();
  out_ << ']';
}

void JsonWriter::Key(std::string_view name) {
  BeforeValue();
  out_ << Quote(name) << ": ";
  after_key_ = true;
}

void JsonWriter::Value(std::string_view s) {
  BeforeValue();
  out_ << Quote(s);
}

void JsonWriter::Value(bool b) {
  BeforeValue();
  out_ << (b ? "true" : "false");
}

void JsonWriter::Value(std::int64_t n) {
  BeforeValue();
  out_ << n;
}

void JsonWriter::Value(double d) {
  BeforeValue();
  // JSON has no spelling for infinities or NaN.
  if (!std::isfinite(d)) {
    out_ << "null";
    return;
  }
  char buf[64];
  // Gives the shortest text that reads back as the same double, whatever the locale; it adds no
  // terminator, hence the length from res.ptr.
  auto res = std::to_chars(buf, buf + sizeof buf, d);
  out_ << std::string_view(buf, static_cast<std::size_t>(res.ptr - buf));
}

void JsonWriter::Null() {
  BeforeValue();
  out_ << "null";
}

void JsonWriter::IntArray(const std::vector<std::int64_t>& values) {
  // Called once for the whole array; the numbers are separated here without opening a level, which
  // keeps them on one line.
  BeforeValue();
  out_ << '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) out_ << ", ";
    out_ << values[i];
  }
  out_ << ']';
}

void JsonWriter::End() { out_ << '\n'; }

}  // namespace tanktool
