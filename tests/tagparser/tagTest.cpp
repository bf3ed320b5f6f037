// The parameter look-ups the relations checks read tags with.

#include "tagparser/tag.h"

#include <gtest/gtest.h>

#include "tagparser/storage.h"

namespace mw::tagparser {
namespace {

// Parses one subtag and puts each table row through HasParam, GetParamOr and GetParam, which must
// agree on whether a parameter is there; splitting a value into Args is checked after the table.
TEST(Tag, LookUps) {
  Result<Tag> r = ParseSubtag("foreignKey:;references:Id;many2many;index:a,b", true);
  ASSERT_TRUE(r.ok()) << r.status().message();
  const Tag& tag = r.value();
  const Tag empty;  // what a field without a gorm key carries

  struct Case {
    std::string_view name;
    const Tag* tag;
    std::string_view param;
    bool has;
    // An empty value still counts as present: "foreignKey:" gives "", not "dflt", while many2many,
    // which has no colon, gives "dflt".
    std::string_view value_or;  // GetParamOr(param, "dflt")
  };
  const Case kCases[] = {
      {"present with an empty value", &tag, "foreignKey", true, ""},
      {"present", &tag, "references", true, "Id"},
      {"an option is no parameter", &tag, "many2many", false, "dflt"},
      {"names are case-sensitive", &tag, "ForeignKey", false, "dflt"},
      {"the empty Tag has nothing", &empty, "references", false, "dflt"},
      {"the empty name", &empty, "", false, "dflt"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.tag->HasParam(c.param), c.has);
    EXPECT_EQ(c.tag->GetParamOr(c.param, "dflt"), c.value_or);
    std::optional<TagParam> p = c.tag->GetParam(c.param);
    // Must be an ASSERT: a mismatch ends the test here, before p is dereferenced while empty.
    ASSERT_EQ(p.has_value(), c.has);
    if (c.has) {
      EXPECT_EQ(p->Name, c.param);
      EXPECT_EQ(p->Value, c.value_or);
    }
  }
  std::optional<TagParam> index = tag.GetParam("index");
  ASSERT_TRUE(index.has_value());
  // "index:a,b" splits at the comma into two Args, in written order.
  EXPECT_EQ(index->Args, (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace mw::tagparser
