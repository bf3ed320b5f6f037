/*
 * Views the embedded page bytes in place and parses them into a function-local static, so a failed
 * parse is kept as well and each later call gives the same status or pointer.
 */
#include "report/checkCatalog.h"

namespace mw::report {

// Made at build time from docs/checks.md (see cmake/embedFile.cmake).
extern const unsigned char kChecksPage[];
extern const size_t kChecksPageSize;

std::string_view BuiltinChecksPage() {
  return std::string_view(reinterpret_cast<const char*>(kChecksPage),
                          kChecksPageSize);
}

Result<const CheckCatalog*> BuiltinCatalog() {
  static const Result<CheckCatalog> kCatalog =
      CheckCatalog::Parse(BuiltinChecksPage());
  if (!kCatalog.ok()) return kCatalog.status();
  return &kCatalog.value();
}

}  // namespace mw::report
