#include "gormschema/index.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace mw::gormschema {
namespace {

// The keys parseFieldIndexes looks up in an index's options.
constexpr std::array<std::string_view, 12> kIndexOptions = {
    "CLASS", "TYPE",    "WHERE",  "COMMENT",  "OPTION", "EXPRESSION",
    "SORT",  "COLLATE", "LENGTH", "PRIORITY", "UNIQUE", "COMPOSITE",
};

}  // namespace

bool IsGormIndexOption(std::string_view key) {
  return std::find(std::begin(kIndexOptions), std::end(kIndexOptions), key) !=
         std::end(kIndexOptions);
}

}  // namespace mw::gormschema
