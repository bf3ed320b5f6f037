// Which file texts may hand a struct to GORM: the filter that spares the
// other files a parse of their bodies must let every handing call through.

#include <gtest/gtest.h>

#include <string_view>

#include "gormschema/findHandedModels.h"

namespace mw::gormschema {
namespace {

TEST(MayHandModels, CallsOfHandingMethodsAndGenerics) {
  struct Case {
    std::string_view src;
    bool want;
  };
  const Case kCases[] = {
      {"db.AutoMigrate(&User{})", true},
      {"tx.Session(s).First (&u)", true},  // blanks before '(' too
      {"r.db.WithContext(ctx).Find(&out)", true},
      {"_ = gorm.G[User](db)", true},
      {"x := m[G]", false},                 // an index, not G[...]
      {"x := arr[0]; y := AG[1]", false},  // names that end in G
      {"c.JSON(200, resp); s.Lookup(k)", false},
      {"Migrator().CreateConstraint(&U{}, \"x\")", true},
      {"fmt.Println(\"Create\")", false},
      {"", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.src);
    EXPECT_EQ(MayHandModels(c.src), c.want);
  }
}

}  // namespace
}  // namespace mw::gormschema
