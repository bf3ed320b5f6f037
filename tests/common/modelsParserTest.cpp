// ParseModels on small Go sources: which type declarations become models,
// the fields each keeps (name, position, type, tag, gorm sub-tag, comment),
// the reports it makes and the order of the table; and how it sees only
// GORM's models under `models = "gorm"`.

#include "common/modelsParser.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "common/finders.h"
#include "gofront/ast.h"
#include "gofront/exprString.h"
#include "gormschema/viewAnalyzer.h"
#include "tests/testing/passHarness.h"

namespace mw::common {
namespace {

namespace ast = gofront::ast;

// The run function is null because the tests call ParseModels themselves on a pass made from this
// analyzer; it must not be handed to anything that runs it.
const analysis::Analyzer kAnalyzer{"GormRelationsCheck", "test", "", nullptr,
                                   false};

// Escapes line feeds so that a message's trailing "\n" shows in a dump.
std::string visible(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

// Parsed files with everything they point into.
struct Package {
  testing::Sources sources;
  // Files go to the pass in the order they were added, and that order shows in the table, so m.go
  // has to be added before n.go.
  std::vector<const ast::File*> files;

  // False (and a test failure) on a syntax error.
  bool Add(std::string_view name, std::string_view src) {
    const ast::File* f = sources.Parse(name, src);
    if (f == nullptr) return false;
    files.push_back(f);
    return true;
  }
};

// Fields in the table refer to type expressions of the parsed trees, so a Built must not outlive
// the Package it came from.
struct Built {
  ModelTable table;
  std::vector<analysis::Diagnostic> reports;
};

Built build(Package& pkg) {
  Built b;
  // The pass writes its findings straight into `b.reports`, and no configuration is given, so
  // plain structs are considered and not just GORM's models.
  analysis::Pass pass(kAnalyzer, pkg.files, pkg.sources.fset(), &b.reports,
                      nullptr);
  ParseModels(pass, b.table);
  return b;
}

// The table in its order, one line per model and per field, then the
// reports in the order they were made.
std::string dump(const Package& pkg, const Built& b) {
  auto pos = [&](gofront::Pos p) {
    return pkg.sources.fset().PositionTextOf(p);
  };
  std::string out;
  // The table is walked as it stands, without sorting, so a change in its order changes the dump
  // and fails the case.
  for (const Model& m : b.table) {
    out += "model " + m.Name + " " + pos(m.Pos);
    if (!m.Comment.empty()) out += " comment \"" + visible(m.Comment) + "\"";
    out += "\n";
    for (const Field& f : m.Fields) {
      out += "  field \"" + f.Name + "\" " + pos(f.Pos) + " " + gofront::ExprString(f.Type);
      // `Tag` is the literal as written, backquotes included; it is absent for a field without a
      // tag.
      if (f.Tag.has_value()) out += " tag " + std::string(*f.Tag);
      // `Tags` is read without a null check, so ParseModels has to set it even for a field that
      // has no tag; an empty name then means that there is no gorm part, as with a tag holding
      // only `json`.
      if (!f.Tags->name.empty()) {
        out += " " + f.Tags->name + "{";
        // One separator serves both loops, so parameters and options form a single list with the
        // parameters first, whatever their order in the source: `primaryKey;column:id` comes out
        // as `gorm{column=id; primaryKey}`.
        std::string sep;
        for (const tagparser::TagParam& p : f.Tags->params) {
          out += sep + p.Name + "=" + p.Value;
          sep = "; ";
        }
        for (const std::string& o : f.Tags->options) {
          out += sep + o;
          sep = "; ";
        }
        out += "}";
      }
      if (!f.Comment.empty()) out += " comment \"" + visible(f.Comment) + "\"";
      out += "\n";
    }
  }
  for (const analysis::Diagnostic& d : b.reports) {
    out += "report " + pos(d.pos) + ": " + visible(d.message) + "\n";
  }
  return out;
}

// Model positions are those of the `struct` keyword: in `type G[T any] struct` it follows 14
// characters, which gives column 15. The Go lines are not indented, so a field on a line of its
// own starts in column 1. Each line of `want` ends in a line feed, as the dump writes it.
struct SourceCase {
  std::string_view name;
  std::string_view src;
  std::string_view want;
  std::string_view src2 = {};  // a second file of the package, if any
};

// The message for `Generic[int]` contains raw positions: the brackets are at offsets 80 and 84 of
// the source, and positions count from 1, hence 81 and 85, so adding or removing text above that
// line changes the message. In the case with function bodies, the inner User takes over the place
// of the outer one, first in the table but with position 20:11, while the inner Company is empty,
// is reported and leaves the outer Company as it was.
const SourceCase kSourceCases[] = {
    {"ID does not count as Id; the model stays", R"(package m

type User struct {
ID uint
Name string `gorm:"column:name;not null"`
}
)",
     R"(model User m.go:3:11
  field "ID" m.go:4:1 uint
  field "Name" m.go:5:1 string tag `gorm:"column:name;not null"` gorm{column=name; not null}
report m.go:3:11: Id field should be presented model "User"
)"},

    {"an empty struct is reported and never enters the table", R"(package m

type Empty struct{}

type User struct {
Id uint
Empty Empty
}
)",
     R"(model User m.go:5:11
  field "Id" m.go:6:1 uint
  field "Empty" m.go:7:1 Empty
report m.go:3:12: Id field should be presented model "Empty"
)"},

    {"a declaration of several names is its first name", R"(package m

type T struct {
A, B uint
ID, Id uint
}

type S struct {
Id, Other uint
}
)",
     R"(model T m.go:3:8
  field "A" m.go:4:1 uint
  field "ID" m.go:5:1 uint
model S m.go:8:8
  field "Id" m.go:9:1 uint
report m.go:3:8: Id field should be presented model "T"
)"},

    {"embedded fields are named by their base type", R"(package m

import "gorm.io/gorm"

type User struct {
*Base
gorm.Model
Id
Generic[int] `gorm:"embedded"`
}
)",
     R"(model User m.go:5:11
  field "Base" m.go:6:1 *Base
  field "gorm" m.go:7:1 gorm.Model
  field "Id" m.go:8:1 Id
  field "" m.go:9:1 Generic[int] tag `gorm:"embedded"` gorm{embedded}
report m.go:9:1: Failed to resolve model "User" field type: &{Generic %!s(token.Pos=81) int %!s(token.Pos=85)}
)"},

    {"a repeated gorm key on the first field keeps the model out", R"(package m

type U struct {
Name string `gorm:"a" gorm:"b"`
Id uint
}
)",
     R"(report m.go:4:1: Invalid struct tag: duplicated tags with name "gorm"\n
)"},

    {"an invalid tag later keeps the fields before it, and no Id report",
     R"(package m

type U struct {
Name string
Other string `json:"other"`
Bad string `gorm:"a:1;a:2"`
Id uint
}
)",
     R"(model U m.go:3:8
  field "Name" m.go:4:1 string
  field "Other" m.go:5:1 string tag `json:"other"`
report m.go:6:1: Invalid struct tag: duplicated param "a" in tag\n
)"},

    {"a tag met again reads the same, valid or not", R"(package m

type A struct {
Id uint `gorm:"primaryKey;column:id" json:"id"`
Bad int `gorm:"a:1;a:2"`
}

type B struct {
Id uint `gorm:"primaryKey;column:id" json:"id"`
Bad int `gorm:"a:1;a:2"`
}
)",
     R"(model A m.go:3:8
  field "Id" m.go:4:1 uint tag `gorm:"primaryKey;column:id" json:"id"` gorm{column=id; primaryKey}
model B m.go:8:8
  field "Id" m.go:9:1 uint tag `gorm:"primaryKey;column:id" json:"id"` gorm{column=id; primaryKey}
report m.go:5:1: Invalid struct tag: duplicated param "a" in tag\n
report m.go:10:1: Invalid struct tag: duplicated param "a" in tag\n
)"},

    {"an interpreted tag literal is passed on undecoded", R"(package m

type U struct {
Id uint "gorm:\"x\""
}
)",
     R"(report m.go:4:1: Invalid struct tag: `gorm` tag value must be in quotation marks\n
)"},

    {"any key's error rejects the tag", R"(package m

type U struct {
Id uint `gorm:"column:id" json:"it's"`
}
)",
     R"(report m.go:4:1: Invalid struct tag: unclosed backtick in tag\n
)"},

    {"struct types inside other type expressions are no models", R"(package m

type P *struct{ Id int }
type Q (struct{ Id int })
type S []struct{ Id int }
type R struct {
Id int
Inner struct{ X int }
}
var V struct{ Y int }
)",
     R"(model R m.go:6:8
  field "Id" m.go:7:1 int
  field "Inner" m.go:8:1 struct{X int}
)"},

    {"aliases, generic types and types in function bodies", R"(package m

type User struct {
Id uint
}

type Company struct {
Id uint
}

type A = struct {
Id uint
}

type G[T any] struct {
Id T
}

func f() {
type User struct {
Name string
Id int
}
type Company struct{}
_ = func() {
type Inner struct {
Id int
}
}
}
)",
     R"(model User m.go:20:11
  field "Name" m.go:21:1 string
  field "Id" m.go:22:1 int
model Company m.go:7:14
  field "Id" m.go:8:1 uint
model A m.go:11:10
  field "Id" m.go:12:1 uint
model G m.go:15:15
  field "Id" m.go:16:1 T
model Inner m.go:26:12
  field "Id" m.go:27:1 int
report m.go:24:14: Id field should be presented model "Company"
)"},

    {"types declared in function literals inside type expressions",
     R"(package m

type Outer struct {
Id [len(func() int { type Hidden struct{ X int }; return 0 }())]int
}

type Arr [len(func() int { type Seen struct{ Id int }; return 0 }())]int

var v = func() int {
type InVar struct {
Id int
}
return 0
}
)",
     R"(model Outer m.go:3:12
  field "Id" m.go:4:1 [len((func() int literal)())]int
model Seen m.go:7:38
  field "Id" m.go:7:46 int
model InVar m.go:10:12
  field "Id" m.go:11:1 int
)"},

    {"line comments are kept, doc comments are not", R"(package m

// User is documented above.
type User struct {
// Id is documented above.
Id uint // the key
Name string `gorm:"size:10"` // the name
} // users
)",
     R"(model User m.go:4:11 comment "users\n"
  field "Id" m.go:6:1 uint comment "the key\n"
  field "Name" m.go:7:1 string tag `gorm:"size:10"` gorm{size=10} comment "the name\n"
)"},

    {"a later field of the same name replaces the earlier in its place",
     R"(package m

type U struct {
Id uint
Name string
Id int `gorm:"primaryKey"`
}
)",
     R"(model U m.go:3:8
  field "Id" m.go:6:1 int tag `gorm:"primaryKey"` gorm{primaryKey}
  field "Name" m.go:5:1 string
)"},

    {"files in the pass's order, declarations in source order", R"(package m

type Zeta struct{ Id int }
type Alpha struct{ Id int }
)",
     R"(model Zeta m.go:3:11
  field "Id" m.go:3:19 int
model Alpha m.go:4:12
  field "Id" m.go:4:20 int
model Beta n.go:3:11
  field "Id" n.go:3:19 int
)",
     R"(package m

type Beta struct{ Id int }
)"},
};

TEST(ParseModels, Table) {
  for (const SourceCase& c : kSourceCases) {
    SCOPED_TRACE(c.name);
    // A new Package for each case starts a new file set, so no case's positions depend on the ones
    // before it.
    Package pkg;
    ASSERT_TRUE(pkg.Add("m.go", c.src));
    if (!c.src2.empty()) {
      ASSERT_TRUE(pkg.Add("n.go", c.src2));
    }
    Built b = build(pkg);
    EXPECT_EQ(dump(pkg, b), c.want);
  }
}

// A tree not made by the Go parser can hold a type specification without a
// name: it is reported at its `struct` keyword and skipped, and the walk
// goes on to the next one.
// Small field maps are searched one by one, big ones through an index
// built once they grow past the small size: either way a name finds its
// field, a repeated name replaces the field in its place, and copies share
// what is stored later.
TEST(FieldMap, FindsAndReplacesInSmallAndBigMaps) {
  for (size_t n : {1u, 3u, 16u, 17u, 40u}) {
    SCOPED_TRACE(n);
    FieldMap fields;
    // Copied while still empty, before the first Put, so all that is later read through `copy`
    // shows that both share one store.
    const FieldMap copy = fields;
    for (size_t i = 0; i < n; i++) {
      Field f;
      f.Name = "F" + std::to_string(i);
      fields.Put(std::move(f));
    }
    // Replace the first and the last: same places, new contents.
    for (size_t i : {size_t{0}, n - 1}) {
      Field f;
      f.Name = "F" + std::to_string(i);
      f.Comment = "replaced";
      // For n = 1 the first and last field are the same one, put three times in all; for n = 17
      // there are 19 calls. In both cases the size must stay n, since a repeated name adds no
      // entry.
      fields.Put(std::move(f));
    }
    ASSERT_EQ(copy.size(), n);
    size_t at = 0;
    for (const Field& f : copy) {
      // The place in the walk and the number in the name must agree, so a replacement that moved
      // its field to the end would show here.
      EXPECT_EQ(f.Name, "F" + std::to_string(at));
      const bool replaced = at == 0 || at == n - 1;
      EXPECT_EQ(f.Comment, replaced ? "replaced" : "");
      const Field* found = copy.Find(f.Name);
      ASSERT_NE(found, nullptr);
      // Comparing addresses, not contents, makes sure a lookup gives the stored field itself and
      // not an outdated object left behind by a replacement or by growth.
      EXPECT_EQ(found, &f);
      at++;
    }
    EXPECT_EQ(copy.Find("F" + std::to_string(n)), nullptr);
    EXPECT_EQ(copy.Find("f0"), nullptr);  // exact case
    EXPECT_FALSE(copy.Contains(""));
  }
}

// Both specifications share one field list with an Id field, so only the missing name tells them
// apart, and no Id report is expected from either.
TEST(ParseModels, UnnamedModel) {
  gofront::FileSet fset;
  gofront::File* file = fset.AddFile("h.go", 100);
  ASSERT_NE(file, nullptr);

  ast::Ident id_name;
  id_name.SetName("Id");
  id_name.name_pos = file->PosAt(40);
  ast::Ident uint_type;
  uint_type.SetName("uint");
  // The tree is made of locals that refer to one another, so they all have to live as long as the
  // pass and the table are used.
  ast::Ident* names[] = {&id_name};
  ast::Field id_field;
  id_field.names = names;
  id_field.type = &uint_type;
  ast::Field* field_list[] = {&id_field};
  ast::FieldList fields;
  fields.list = field_list;

  ast::StructType unnamed_struct;
  unnamed_struct.struct_pos = file->PosAt(10);
  unnamed_struct.fields = &fields;
  ast::TypeSpec unnamed;
  // `name` is left null; this is the case under test.
  unnamed.type = &unnamed_struct;

  ast::StructType named_struct;
  named_struct.struct_pos = file->PosAt(30);
  named_struct.fields = &fields;
  ast::Ident model_name;
  model_name.SetName("Named");
  ast::TypeSpec named;
  named.name = &model_name;
  named.type = &named_struct;

  // The unnamed specification comes first, so that finding Named in the table proves the walk did
  // not stop at the report.
  ast::Spec* specs[] = {&unnamed, &named};
  ast::GenDecl decl;
  decl.tok = gofront::TokenKind::kType;
  decl.specs = specs;
  ast::Decl* decls[] = {&decl};
  ast::File tree;
  tree.decls = decls;
  const ast::File* files[] = {&tree};

  std::vector<analysis::Diagnostic> reports;
  analysis::Pass pass(kAnalyzer, files, fset, &reports, nullptr);
  ModelTable table;
  ParseModels(pass, table);

  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, "Unnamed model\n");
  // Offset 10 is the `struct` keyword of the unnamed type; 30 would be that of Named.
  EXPECT_EQ(reports[0].pos, file->PosAt(10));
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table.begin()->Name, "Named");
  EXPECT_TRUE(table.begin()->HasField("Id"));
}

// Each test starts from a table built afresh from one source. User has three fields there, Id,
// Name and the unnamed `Generic[int]`; Empty has no fields and so never enters the table.
class Finders : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pkg_.Add("m.go", R"(package m

type User struct {
Id uint
Name, Email string
Generic[int]
}

type time struct{ Id int }

type Empty struct{}
)"));
    built_ = build(pkg_);
  }

  const ast::Expr* typeExpr(std::string_view src) {
    return pkg_.sources.ParseExpr(src);
  }

  // Declared before `built_`, so it is destroyed after it, and the table never outlasts the trees
  // it refers to.
  Package pkg_;
  Built built_;
};

TEST_F(Finders, GetModelFromType) {
  struct Case {
    std::string_view type;
    std::string_view want;  // "" for none
  };
  // `*[]*User` loses three layers before the lookup. For `time.Time` the part before the dot is
  // looked up, which is why the fixture declares a type named `time`. Maps, functions, channels
  // and generic instances are not looked into, so User inside them is not found.
  const Case kCases[] = {
      {"User", "User"},          {"*User", "User"},     {"[]User", "User"},
      {"[]*User", "User"},       {"[3]User", "User"},   {"(User)", "User"},
      {"*[]*User", "User"},      {"time.Time", "time"}, {"map[string]User", ""},
      {"Generic[User]", ""},     {"user", ""},          {"Empty", ""},
      {"func() User", ""},       {"chan User", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.type);
    std::optional<Model> m = GetModelFromType(typeExpr(c.type), built_.table);
    EXPECT_EQ(m.has_value() ? m->Name : "", c.want);
  }
  EXPECT_FALSE(GetModelFromType(nullptr, built_.table).has_value());
}

TEST_F(Finders, GetRelatedModelGivesACopySharingTheFields) {
  std::optional<Model> user = GetRelatedModel("User", built_.table);
  ASSERT_TRUE(user.has_value());
  const Model* entry = built_.table.Find("User");
  ASSERT_NE(entry, nullptr);
  EXPECT_NE(&*user, entry);
  EXPECT_EQ(user->Pos, entry->Pos);
  // One field map behind both: the same Field objects.
  EXPECT_EQ(user->Fields.Find("Email"), entry->Fields.Find("Email"));
  // `Name, Email` is one declaration and counts once, under its first name.
  EXPECT_EQ(user->Fields.size(), 3u);

  EXPECT_FALSE(GetRelatedModel("user", built_.table).has_value());
  EXPECT_FALSE(GetRelatedModel("Empty", built_.table).has_value());
  EXPECT_FALSE(GetRelatedModel("", built_.table).has_value());
}

TEST_F(Finders, HasField) {
  const Model* user = built_.table.Find("User");
  ASSERT_NE(user, nullptr);
  struct Case {
    std::string_view name;
    bool want;
  };
  // `Generic[int]` is stored under the empty name, so "" is found and Generic is not.
  const Case kCases[] = {
      {"Id", true},   {"Name", true},  {"Email", false},  // second name
      {"", true},     {"id", false},   {"Generic", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(user->HasField(c.name), c.want);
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
                                    .prerequisites =
                                        gormschema::kNeedsGormView};
  analysis::Config gorm_models;
  gorm_models.models = analysis::Config::Models::kGorm;
  // Config has no gorm tag and nothing links it to a model, so it is not checked for Id. User is
  // selected by its `primaryKey` tag, yet ID does not count as Id and the report stays.
  EXPECT_EQ(sources.Run(analyzer, files, nullptr, &gorm_models),
            std::vector<std::string>{
                "a.go:3:11: Id field should be presented model \"User\""});
  // With no configuration, Config is reported as well as User.
  EXPECT_EQ(sources.Run(analyzer, files, nullptr).size(), 2u);
}

}  // namespace
}  // namespace mw::common
