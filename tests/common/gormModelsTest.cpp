// Which struct types `models = "gorm"` makes models, and how the built-in
// checks then see only those.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "common/gormModels.h"
#include "common/gormViewAnalyzer.h"
#include "common/modelsParser.h"
#include "common/structTypes.h"
#include "gofront/ast.h"
#include "tests/testing/passHarness.h"

namespace mw::common {
namespace {

namespace ast = gofront::ast;

// The names of the struct types of `src` that the selection keeps, sorted.
std::vector<std::string> selected(std::string_view src) {
  // The parsed tree belongs to `sources` and lives for the whole call; only the names copied into
  // `out` leave it.
  testing::Sources sources;
  const ast::File* file = sources.Parse("a.go", src);
  if (file == nullptr) return {};
  const ast::File* files[] = {file};
  const GormPackage package(files);
  // The selection is worked out for the whole package before any struct is asked about, because
  // one struct can be a model on account of another: an embedded model, a relation from a model,
  // or a method declared apart from the type.
  const GormModelSelection selection(package);
  std::vector<std::string> out;
  // The walk also reaches types declared in function bodies, as the last case needs. Membership is
  // asked by the address of the type specification, not by name, so the selection and the walk
  // must see the same tree.
  ForEachStructTypeSpec(*file,
                        [&](const ast::TypeSpec& spec, const ast::StructType&) {
                          if (selection.Contains(&spec))
                            out.emplace_back(spec.name->name());
                        });
  // Sorting frees the result from the order of the walk; `want` therefore has to be listed in byte
  // order, as in A, B, Base.
  std::sort(out.begin(), out.end());
  return out;
}

TEST(GormModelSelection, Rules) {
  struct Case {
    std::string_view name, src;
    std::vector<std::string> want;
  };
  // Embedding makes the outer struct a model when the embedded one is, not the reverse, so in the
  // case of an embedded base, Base stays out, though its field Owner counts as a relation of A and
  // brings in Owner. In the columns case U stays out as well: its field `u` is unexported. In the
  // chain case A leads to B through `[]*B` and B leads to C, while D is named by no field and
  // stays out.
  const Case kCases[] = {
      {"a gorm tag on any field",
       "package p\ntype A struct { ID uint; N string `gorm:\"size:9\"` }\n"
       "type B struct { N string `json:\"n\"` }",
       {"A"}},
      {"a tag GORM cannot read still counts",
       "package p\ntype A struct { N string `gorm: \"size:9\"` }",
       {"A"}},
      {"gorm.Model under any local name",
       "package p\nimport g \"gorm.io/gorm\"\ntype A struct { g.Model }\n"
       "type B struct { gorm.Model }",
       {"A"}},
      {"gorm.Model through a dot import",
       "package p\nimport . \"gorm.io/gorm\"\ntype A struct { *Model }",
       {"A"}},
      {"a struct named Model of this package is no gorm.Model",
       "package p\nimport . \"gorm.io/gorm\"\ntype Model struct { ID uint }\n"
       "type A struct { Model }",
       {}},
      {"embedding another model",
       "package p\ntype Base struct { ID uint `gorm:\"primaryKey\"` }\n"
       "type A struct { Base }\ntype B struct { *A }",
       {"A", "B", "Base"}},
      {"a TableName method",
       "package p\ntype A struct { ID uint }\n"
       "func (*A) TableName() string { return \"a\" }",
       {"A"}},
      {"relations, followed from model to model",
       "package p\ntype A struct { ID uint `gorm:\"primaryKey\"`; Bs []*B }\n"
       "type B struct { ID uint; AID uint; C C }\ntype C struct { ID uint }\n"
       "type D struct { ID uint }",
       {"A", "B", "C"}},
      {"relations of an embedded base",
       "package p\ntype Base struct { Owner Owner }\n"
       "type A struct { Base; ID uint `gorm:\"primaryKey\"` }\n"
       "type Owner struct { ID uint }",
       {"A", "Owner"}},
      {"columns are no relations: a Valuer, a serializer, a type, an ignored "
       "field, time.Time",
       "package p\nimport \"time\"\n"
       "type A struct {\n ID uint `gorm:\"primaryKey\"`\n V V\n"
       " S S `gorm:\"serializer:json\"`\n T T `gorm:\"type:jsonb\"`\n"
       " I I `gorm:\"-\"`\n At time.Time\n u U\n}\n"
       "type V struct{ X int }\nfunc (V) Value() (driver.Value, error) { "
       "return nil, nil }\n"
       "type S struct{}\ntype T struct{}\ntype I struct{}\ntype U struct{}",
       {"A"}},
      {"a struct declared in a function",
       "package p\nfunc f() { type A struct { N string `gorm:\"size:1\"` } }",
       {"A"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(selected(c.src), c.want);
  }
}

// With GORM's models and the built-in rules, a struct that is no model gets
// none of the built-in reports ("Id field should be presented ...").
TEST(ParseModels, OnlyGormModels) {
  testing::Sources sources;
  const ast::File* file =
      sources.Parse("a.go",
                    "package p\n"
                    "type Config struct { Port int }\n"
                    "type User struct { ID uint `gorm:\"primaryKey\"` }\n");
  const ast::File* files[] = {file};
  // It reads GORM's view of the package, as the relations analyzer does.
  const analysis::Analyzer analyzer{.name = "GormRelationsCheck",
                                    .run =
                                        [](analysis::Pass& pass) {
                                          ModelTable models;
                                          ParseModels(pass, models);
                                          return Status::Ok();
                                        },
                                    .prerequisites = kNeedsGormView};
  analysis::Config gorm_models;
  gorm_models.models = analysis::Config::Models::kGorm;
  // Column 11 is the `struct` keyword after the ten characters of `type User `. User is still
  // reported because its field is spelled ID and the rule looks for exactly Id; Config would be
  // reported too if it counted as a model.
  EXPECT_EQ(sources.Run(analyzer, files, nullptr, &gorm_models),
            std::vector<std::string>{
                "a.go:3:11: Id field should be presented model \"User\""});
  // Without the setting both structs count as models and neither has an Id field, so there are two
  // reports.
  EXPECT_EQ(sources.Run(analyzer, files, nullptr).size(), 2u);
}

}  // namespace
}  // namespace mw::common
