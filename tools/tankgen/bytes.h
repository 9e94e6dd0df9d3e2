// Little-endian and big-endian byte appenders shared by the file writers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tankgen {

using Bytes = std::vector<std::uint8_t>;

// Appends integers and text to a growing byte vector in a chosen byte order. The 32-bit forms
// split the value into halves for the 16-bit ones, which drop whatever lies above the low sixteen
// bits.
inline void PutLe16(Bytes& b, std::uint32_t v) {
  b.push_back(std::uint8_t(v));
  b.push_back(std::uint8_t(v >> 8));
}
inline void PutLe32(Bytes& b, std::uint32_t v) {
  PutLe16(b, v & 0xffff);
  PutLe16(b, v >> 16);
}
inline void PutBe16(Bytes& b, std::uint32_t v) {
  b.push_back(std::uint8_t(v >> 8));
  b.push_back(std::uint8_t(v));
}
inline void PutBe32(Bytes& b, std::uint32_t v) {
  PutBe16(b, v >> 16);
  PutBe16(b, v & 0xffff);
}
inline void PutText(Bytes& b, const std::string& s) {
  for (char c : s) b.push_back(std::uint8_t(c));
}

}  // namespace tankgen
