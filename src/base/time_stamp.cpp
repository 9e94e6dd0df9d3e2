// The local-time stamp "yy/mm/dd HH:MM:SS".
#include "base/base.h"

namespace rw {

namespace {

// Two digits with a leading zero; a value outside 0..99 is written in full
// (the way a formatter writes a field that does not fit its width).
void AppendField(std::string& out, long long v) {
  if (v < 0) {
    out += '-';
    v = -v;
  }
  if (v < 10) out += '0';
  std::string digits;
  do {
    digits += static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  out.append(digits.rbegin(), digits.rend());
}

}  // namespace

std::string NowStamp(const platform::Clock& clock) {
  const platform::LocalTime t = clock.Now();
  // Year within its century, 00..99, also for years before 2000.
  const long long yy = ((static_cast<long long>(t.year) % 100) + 100) % 100;
  std::string s;
  s.reserve(17);
  AppendField(s, yy);
  s += '/';
  AppendField(s, t.month);
  s += '/';
  AppendField(s, t.day);
  s += ' ';
  AppendField(s, t.hour);
  s += ':';
  AppendField(s, t.minute);
  s += ':';
  AppendField(s, t.second);
  return s;
}

}  // namespace rw
