// Pass/fail lines for the test programs that run outside GoogleTest (they
// need a display or a spawned program); main returns non-zero on failures.
#pragma once

#include <cstdio>
#include <string>

namespace {

inline int failures = 0;

inline void Check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  if (!ok) ++failures;
}

}  // namespace
