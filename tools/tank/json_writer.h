// A small JSON writer for the tank tool: objects and arrays with two-space
// indentation, arrays of numbers kept on one line.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tanktool {

class JsonWriter {
 public:
  explicit JsonWriter(std::ostream& out) : out_(out) {}

  // As a value (top level, after Key, or inside an array). A compact one
  // (and everything inside it) stays on one line.
  void BeginObject(bool compact = false);
  void EndObject();
  void BeginArray(bool compact = false);
  void EndArray();
  void Key(std::string_view name);

  void Value(std::string_view s);
  void Value(const char* s) { Value(std::string_view(s)); }
  void Value(bool b);
  void Value(std::int64_t n);
  void Value(int n) { Value(static_cast<std::int64_t>(n)); }
  void Value(double d);
  void Null();
  // A one-line array of integers.
  void IntArray(const std::vector<std::int64_t>& values);

  // Finishes the document with a newline.
  void End();

  // JSON text of a string (quoted, escaped). Bytes that are not UTF-8
  // become U+FFFD.
  static std::string Quote(std::string_view s);

 private:
  struct Level {
    bool array = false;
    bool first = true;
    bool compact = false;
  };
  void BeforeValue();
  bool InCompact() const;
  void NewLine();

  std::ostream& out_;
  std::vector<Level> stack_;
  bool after_key_ = false;
};

}  // namespace tanktool
