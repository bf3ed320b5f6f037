// time.Duration.String, built right to left in a fixed buffer as Go does.

#include "support/goDuration.h"

#include <array>

namespace mw {
namespace {

// Writes the `prec` decimals of v (dropping trailing zeros, and the point
// when none remain) ending at buf[w]; returns the new start and v / 10^prec.
size_t fmtFrac(char* buf, size_t w, uint64_t v, int prec, uint64_t* rest) {
  bool print = false;
  for (int i = 0; i < prec; ++i) {
    const uint64_t digit = v % 10;
    print = print || digit != 0;
    if (print) buf[--w] = static_cast<char>('0' + digit);
    v /= 10;
  }
  if (print) buf[--w] = '.';
  *rest = v;
  return w;
}

size_t fmtInt(char* buf, size_t w, uint64_t v) {
  if (v == 0) {
    buf[--w] = '0';
    return w;
  }
  while (v > 0) {
    buf[--w] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  return w;
}

}  // namespace

std::string GoDurationString(int64_t nanoseconds) {
  // Longest text: "-2562047h47m16.854775808s" (25 bytes).
  std::array<char, 32> storage;
  char* buf = storage.data();
  size_t w = storage.size();
  const bool negative = nanoseconds < 0;
  // Unsigned negation keeps the most negative value exact.
  uint64_t u = static_cast<uint64_t>(nanoseconds);
  if (negative) u = 0 - u;

  if (u < 1000000000) {
    // Below a second: one unit, the smallest that keeps an integer part.
    int prec = 0;
    buf[--w] = 's';
    if (u == 0) {
      return "0s";
    } else if (u < 1000) {
      buf[--w] = 'n';
    } else if (u < 1000000) {
      prec = 3;
      buf[--w] = '\xB5';  // U+00B5 MICRO SIGN, as Go writes it
      buf[--w] = '\xC2';
    } else {
      prec = 6;
      buf[--w] = 'm';
    }
    w = fmtFrac(buf, w, u, prec, &u);
    w = fmtInt(buf, w, u);
  } else {
    buf[--w] = 's';
    w = fmtFrac(buf, w, u, 9, &u);
    w = fmtInt(buf, w, u % 60);
    u /= 60;
    if (u > 0) {
      buf[--w] = 'm';
      w = fmtInt(buf, w, u % 60);
      u /= 60;
      if (u > 0) {
        buf[--w] = 'h';
        w = fmtInt(buf, w, u);
      }
    }
  }
  if (negative) buf[--w] = '-';
  return std::string(buf + w, storage.size() - w);
}

}  // namespace mw
