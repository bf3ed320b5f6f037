// Fuzz target: the decoder of go list's JSON stream. Whatever the bytes,
// DecodeGoList must either fail with a message or return packages; and a
// stream it accepted must decode the same when fed again (nothing in the
// records may still view the input).

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "loader/goList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  mw::Result<std::vector<mw::loader::ListedPackage>> r =
      mw::loader::DecodeGoList(input);
  if (!r.ok()) {
    if (r.status().message().empty()) std::abort();
    return 0;
  }
  // Overwrite the input: records that viewed it would change.
  std::string copy = input;
  input.assign(input.size(), '\0');
  mw::Result<std::vector<mw::loader::ListedPackage>> again =
      mw::loader::DecodeGoList(copy);
  if (!again.ok() || again.value().size() != r.value().size()) std::abort();
  for (size_t i = 0; i < r.value().size(); i++) {
    const auto& a = r.value()[i];
    const auto& b = again.value()[i];
    if (a.import_path != b.import_path ||
        a.compiled_go_files != b.compiled_go_files || a.imports != b.imports ||
        a.error.err != b.error.err || a.import_map != b.import_map) {
      std::abort();
    }
  }
  return 0;
}
