// Which struct types `models = "gorm"` makes models.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "gofront/ast.h"
#include "gormschema/modelSelection.h"
#include "gormschema/structTypes.h"
#include "tests/testing/passHarness.h"

namespace mw::gormschema {
namespace {

namespace ast = gofront::ast;

// The names of the struct types of `src` that the selection keeps, sorted.
std::vector<std::string> selected(std::string_view src) {
  // Declared first and so destroyed last: the package and the selection below are built on the
  // file parsed through it.
  testing::Sources sources;
  const ast::File* file = sources.Parse("a.go", src);
  // A null file ends here with an empty list, so a case that expects names fails on the
  // comparison, not on a null pointer.
  if (file == nullptr) return {};
  const ast::File* files[] = {file};
  // With one argument the package gets the file's declarations but no files whose bodies are to be
  // read, so the cases for this helper rest on tags, embedding, methods and relations, not on
  // calls.
  const GormPackage package(files);
  const GormModelSelection selection(package);
  std::vector<std::string> out;
  // The walk also reaches struct types declared inside functions; the last case of Rules, whose
  // only type stands in f's body, depends on that.
  ForEachStructTypeSpec(*file,
                        [&](const ast::TypeSpec& spec, const ast::StructType&) {
                          // The question is put by the declaration's address, not by its name, so
                          // two types of one name each get their own answer. The name is copied
                          // into a string that outlives the parsed file.
                          if (selection.Contains(&spec))
                            out.emplace_back(spec.name->name());
                        });
  // Byte order, whatever order the walk takes, so a case must list its names the same way: "A",
  // "B", "Base".
  std::sort(out.begin(), out.end());
  return out;
}

// The same with the file's bodies read, as "Name:line", sorted: a type
// declared in a function may share its name with another.
std::vector<std::string> selectedWithBodies(std::string_view src) {
  testing::Sources sources;
  const ast::File* file = sources.Parse("a.go", src);
  if (file == nullptr) return {};
  const ast::File* files[] = {file};
  // The file is passed twice: once for its declarations and once as a file whose function bodies
  // are read, which is what lets calls such as db.Create(&A{}) count.
  const GormPackage package(files, files);
  const GormModelSelection selection(package);
  std::vector<std::string> out;
  ForEachStructTypeSpec(
      *file, [&](const ast::TypeSpec& spec, const ast::StructType&) {
        if (!selection.Contains(&spec)) return;
        const int line = sources.fset().PositionFor(spec.Pos()).line;
        out.push_back(std::string(spec.name->name()) + ":" +
                      std::to_string(line));
      });
  // The sort compares text, not numbers: "A:10" would come before "A:3".
  std::sort(out.begin(), out.end());
  return out;
}

// Signs found in the declarations alone. Some make a type a model directly, such as a tag or a
// TableName method; others spread from a model to the types it leads to.
TEST(GormModelSelection, Rules) {
  struct Case {
    std::string_view name, src;
    std::vector<std::string> want;
  };
  // In "relations, followed from model to model", A starts as a model by its tag, []*B leads to B,
  // and B's field C leads to C; nothing leads to D, so it stays out. In "relations of an embedded
  // base", Base has no sign of its own and is not kept, yet its Owner field counts as A's and
  // brings Owner in.
  const Case kCases[] = {
      {"a gorm tag on any field",
       "package p\ntype A struct { ID uint; N string `gorm:\"size:9\"` }\n"
       "type B struct { N string `json:\"n\"` }",
       {"A"}},
      {"gorm:\"-\" alone keeps fields from GORM and is no sign",
       "package p\ntype A struct { N string `gorm:\"-\"`; M int `gorm:\" - \"` }\n"
       "type B struct { N string `gorm:\"-\"`; M int `gorm:\"-:all\"` }\n"
       "type C struct { B; N string `gorm:\"-\"` }",
       {"B", "C"}},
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
    // An EXPECT, so that one failing case does not hide the ones after it; the trace above tells
    // which case it was.
    EXPECT_EQ(selected(c.src), c.want);
  }
}

// Structs the code hands to GORM, and types declared in functions, which
// shadow the package's types of the same name within their block.
TEST(GormModelSelection, HandedToGormAndDeclaredInFunctions) {
  struct Case {
    std::string_view name, src;
    // Entries have the form "Name:line", in the text order that selectedWithBodies sorts by.
    std::vector<std::string> want;
  };
  const Case kCases[] = {
      {"every way of handing a value over, on any receiver",
       R"(package p
import g "gorm.io/gorm"
type A struct{ ID uint }
type B struct{ ID uint }
type C struct{ ID uint }
type D struct{ ID uint }
type E struct{ ID uint }
type F struct{ ID uint }
type G struct{ ID uint }
type H struct{ ID uint }
type I struct{ ID uint }
type N struct{ ID uint }
func (r *repo) save(e *E) {
	r.db.Model(&A{}).Where("x = ?", 1).Updates(B{ID: 1})
	r.db.Save(new(C))
	r.db.Find(&[]*D{})
	r.db.Create(e)
	var f []F
	r.db.Where("1").Find(&f)
	h := &H{}
	r.db.First(h, "id = ?", 1)
	_, _ = g.G[G](r.db), r.db.Migrator().DropTable(make([]I, 0))
	r.db.Raw("select 1").Scan(&N{})
})",
       {"A:3", "B:4", "C:5", "D:6", "E:7", "F:8", "G:9", "H:10", "I:11"}},
      {"a package that does not import GORM hands nothing to it",
       "package p\ntype A struct{ ID uint }\n"
       "func f(c cache) { c.Save(&A{}); c.Find(&A{}) }",
       {}},
      {"a variable is known only in the function that declares it",
       R"(package p
import "gorm.io/gorm"
type A struct{ ID uint }
type B struct{ ID uint }
func f(db *gorm.DB, a *A) {}
func h(db *gorm.DB) { db.Create(a) }
var b B
func k(db *gorm.DB) { db.Create(&b) })",
       {"B:4"}},
      {"a type declared in a function shadows the package's in its fields",
       R"(package p
import "gorm.io/gorm"
type Owner struct{ Name string }
func f(db *gorm.DB) {
	type Owner struct{ ID uint }
	type Pet struct {
		ID      uint
		OwnerID uint
		Owner   Owner
	}
	db.AutoMigrate(&Pet{})
})",
       {"Owner:5", "Pet:6"}},
      {"the shadow ends with its block",
       R"(package p
import "gorm.io/gorm"
type A struct{ ID uint }
func f(db *gorm.DB) {
	if true {
		type A struct{ Name string }
		_ = A{}
	}
	db.Create(&A{})
})",
       {"A:3"}},
      {"and begins at its declaration",
       R"(package p
import "gorm.io/gorm"
type A struct{ ID uint }
func f(db *gorm.DB) {
	db.Create(&A{})
	type A struct{ Name string }
	db.Create(&A{})
})",
       {"A:3", "A:6"}},
      {"one that only embeds a model handed to GORM is no model; one that "
       "embeds a base is",
       R"(package p
import "gorm.io/gorm"
type User struct {
	gorm.Model
	Name string
}
type UserResponse struct {
	User
	Token string
}
type Base struct{ ID uint `gorm:"primaryKey"` }
type Order struct{ Base }
func f(db *gorm.DB) { db.AutoMigrate(&User{}, &Order{}) })",
       {"Base:11", "Order:12", "User:3"}},
      {"TableName counts with GORM's signature only",
       R"(package p
type A struct{ ID uint }
type B struct{ ID uint }
type C struct{ ID uint }
type D struct{ ID uint }
func (A) TableName() string { return "a" }
func (B) TableName(prefix string) string { return prefix }
func (C) TableName() (string, error) { return "c", nil }
func (*D) TableName() (name string) { return "d" })",
       {"A:2", "D:5"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A mismatch in the line alone means that the right name was resolved to the wrong
    // declaration, which points to the handling of scopes.
    EXPECT_EQ(selectedWithBodies(c.src), c.want);
  }
}

}  // namespace
}  // namespace mw::gormschema
