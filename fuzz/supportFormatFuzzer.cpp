// Arbitrary bytes as a format for GoSprintf, as text for GoQuote and the
// JSON string writer, and (split at NUL bytes) as a command line for
// FlagSet. Besides not crashing, the quoted forms must hold no raw control
// byte and no invalid UTF-8: that is what makes them safe to print.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "support/flagSet.h"
#include "support/goFormat.h"
#include "support/jsonWriter.h"

namespace {

// True when s is valid UTF-8 without bytes below 0x20 or DEL.
bool cleanText(std::string_view s, bool allow_del) {
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x20 || (b == 0x7F && !allow_del)) return false;
    if (b < 0x80) {
      ++i;
      continue;
    }
    size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
    if (len == 0 || b > 0xF4 || i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += len;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  static const std::string_view kBytes("\x00\xff", 2);
  const mw::FormatArg args[] = {"s", -1, 2u, true, mw::FormatArg::Bytes(kBytes)};
  std::string out = mw::GoSprintf(input, args);
  (void)out;

  if (!cleanText(mw::GoQuote(input), /*allow_del=*/false)) std::abort();
  std::string json;
  mw::AppendJsonString(&json, input);
  if (!cleanText(json, /*allow_del=*/true)) std::abort();

  std::vector<std::string> argv;
  size_t start = 0;
  for (size_t i = 0; i <= input.size(); ++i) {
    if (i == input.size() || input[i] == '\0') {
      argv.emplace_back(input.substr(start, i - start));
      start = i + 1;
    }
  }
  mw::FlagSet set;
  set.Bool("b", false, "a `bool`");
  set.Int("n", 0, "an int");
  set.String("s", "", "a string");
  const mw::ParseResult r = set.Parse(argv);
  if (r.remaining.size() > argv.size()) std::abort();
  out = set.Listing(mw::ListingDefaults::kCurrent);
  return 0;
}
