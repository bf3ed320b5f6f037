/*
 * Tests that CheckUnnamedModel accepts a type spec with a name and reports one fixed message both
 * for a spec without a name and for a null spec; the struct body is the same throughout.
 */
#include "common/unnamedChecks.h"

#include <gtest/gtest.h>

namespace mw::common {
namespace {

namespace ast = gofront::ast;

TEST(CheckUnnamedModel, NamedAndUnnamed) {
  ast::StructType body;
  ast::Ident name;
  name.SetName("User");

  ast::TypeSpec named;
  named.name = &name;
  named.type = &body;
  EXPECT_TRUE(CheckUnnamedModel(&named).ok());

  ast::TypeSpec unnamed;
  unnamed.type = &body;
  Status s = CheckUnnamedModel(&unnamed);
  ASSERT_FALSE(s.ok());
  // The trailing newline is part of the reported message.
  EXPECT_EQ(s.message(), "Unnamed model\n");

  EXPECT_EQ(CheckUnnamedModel(nullptr).message(), "Unnamed model\n");
}

}  // namespace
}  // namespace mw::common
