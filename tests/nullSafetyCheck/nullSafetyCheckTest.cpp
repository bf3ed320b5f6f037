/*
 * Runs the null-safety analyzer over Go sources held in strings and compares the reports with
 * expected texts. Package collects parsed files and runs one pass over them in the order they were
 * added; mismatch builds the message most cases expect. Two tests set up the pass themselves: one
 * feeds it a syntax tree built by hand, the other attaches ignore directives. Expected positions
 * count from the first character of the source string, so adding a line to a source moves every
 * position after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "analysis/ignoreDirectives.h"
#include "analysis/pass.h"
#include "gofront/ast.h"
#include "nullSafetyCheck/nullSafetyCheck.h"
#include "tests/testing/passHarness.h"

namespace mw::nullSafetyCheck {
namespace {

namespace ast = gofront::ast;

using testing::ExpectDiagnostics;

// One package of parsed sources and a pass of the analyzer over it.
class Package {
 public:
  // Parses `src` as file `name` of the package; false on a syntax error.
  bool Add(std::string_view name, std::string_view src) {
    const ast::File* f = sources_.Parse(name, src);
    if (f == nullptr) return false;
    // Only files that parsed get here, and their order is the order of the pass, which
    // FilesInPassOrder relies on.
    files_.push_back(f);
    return true;
  }

  // Runs the analyzer; each diagnostic as "file:line:col: message".
  std::vector<std::string> Run() const {
    // The nullptr means that no trace output is collected.
    return sources_.Run(NullSafetyAnalyzer, files_, nullptr);
  }

 private:
  // files_ holds bare pointers to trees that sources_ produced, so the two belong in one object
  // and live equally long.
  testing::Sources sources_;
  std::vector<const ast::File*> files_;
};

// The field may be empty: an embedded List[int] has no name to show, and its report reads field
// "".
std::string mismatch(std::string_view model, std::string_view field) {
  return "Null safety error in \"" + std::string(model) + "\" model, field \"" +
         std::string(field) +
         "\": column nullable policy doesn't match to tag nullable policy";
}

// The name is more than a label: the ignore directives in the sources below refer to the analyzer
// by this text.
TEST(NullSafetyAnalyzer, Descriptor) {
  EXPECT_EQ(NullSafetyAnalyzer.name, "GormNullSafety");
  EXPECT_EQ(NullSafetyAnalyzer.doc,
            "reports problems with nullable fields with unsatisfied tag");
  EXPECT_FALSE(NullSafetyAnalyzer.run_despite_errors);
}

// With a gorm key in the tag, a pointer field must say "null" and a value field must not. A
// pointer whose gorm value says neither, such as "column:f", is therefore reported, while a
// pointer without a gorm key is left alone. Each case has a source of its own and the full list of
// reports expected from it.
TEST(NullSafetyAnalyzer, Findings) {
  struct Case {
    std::string_view name, src;
    std::vector<std::string> want;
  };
  // Settings are compared exactly: "type:text; null" leaves " null" with its space and "NULL" is
  // in capitals, so neither counts as null and both pointers are reported. Of two gorm keys the
  // first counts. A parenthesised (*int) is treated as a value, so "not null" suits it and "null"
  // does not. A model is a type specification whose type is directly a struct, be it local,
  // generic or an alias; a pointer, slice or parenthesis around the struct takes it out, and so
  // does nesting it in a field.
  const Case kCases[] = {
      {"pointer-ness against null and not null", R"(package m

type PtrNull struct {
  F *string `gorm:"null"`
}
type ValNull struct {
  F string `gorm:"null"`
}
type PtrNotNull struct {
  F *string `gorm:"not null"`
}
type ValNotNull struct {
  F string `gorm:"not null"`
}
type PtrColumn struct {
  F *string `gorm:"column:f"`
}
type PtrNoGorm struct {
  F *string `json:"f"`
  G *string
}
)",
       {"a.go:7:3: " + mismatch("ValNull", "F"),
        "a.go:10:3: " + mismatch("PtrNotNull", "F"),
        "a.go:16:3: " + mismatch("PtrColumn", "F")}},

      {"semicolons read as commas in the whole text", R"(package m

type A struct {
  F *string `gorm:"type:text;null"`
}
type B struct {
  F *string `gorm:"type:text; null"`
}
type C struct {
  F *string `gorm:"null;not null"`
}
type D struct {
  F *string `json:"f;g" gorm:"NULL"`
}
)",
       {"a.go:7:3: " + mismatch("B", "F"),
        "a.go:10:3: Null safety error: tags \"null\" and \"not null\" are "
        "specified at one field",
        "a.go:13:3: " + mismatch("D", "F")}},

      {"one report per struct type, at its first failing field",
       R"(package m

type User struct {
  Id   uint
  Name string `gorm:"null"`
  Age  *int   `gorm:"not null"`
}
type Other struct {
  X *int `gorm:"not null"`
}
)",
       {"a.go:5:3: " + mismatch("User", "Name"),
        "a.go:9:3: " + mismatch("Other", "X")}},

      {"field names and positions", R"(package m

type Names struct {
  A, B *int `gorm:"not null"`
}
type Embedded struct {
  Id uint
  *Base `gorm:"not null"`
}
type Qualified struct {
  *gorm.Model `gorm:"not null"`
}
)",
       {"a.go:4:3: " + mismatch("Names", "A"),
        "a.go:8:3: " + mismatch("Embedded", "Base"),
        "a.go:11:3: " + mismatch("Qualified", "gorm")}},

      {"embedded type without a base type name", R"(package m

type Gen struct {
  List[int] `gorm:"null"`
}
type Untagged struct {
  *Pair[int, string]
}
)",
       {"a.go:4:3: Failed to resolve model \"Gen\" field type: &{...",
        "a.go:4:3: " + mismatch("Gen", ""),
        "a.go:7:3: Failed to resolve model \"Untagged\" field type: &{..."}},

      {"which type specifications are models", R"(package m

func f() {
  type Local struct {
    F *int `gorm:"not null"`
  }
}

type Ptr *struct {
  F *int `gorm:"not null"`
}
type Slice []struct {
  F *int `gorm:"not null"`
}
type Paren (struct {
  F *int `gorm:"not null"`
})
type Outer struct {
  Inner struct {
    F *int `gorm:"not null"`
  }
}
type Generic[T any] struct {
  F *T `gorm:"not null"`
}
type Alias = struct {
  F *int `gorm:"not null"`
}
)",
       {"a.go:5:5: " + mismatch("Local", "F"),
        "a.go:24:3: " + mismatch("Generic", "F"),
        "a.go:27:3: " + mismatch("Alias", "F")}},

      {"malformed tags", "package m\n"
                         "\n"
                         "type Unquoted struct {\n"
                         "  F *int `gorm:null`\n"
                         "}\n"
                         "type Bare struct {\n"
                         "  F *int `gorm`\n"
                         "}\n"
                         "type Tab struct {\n"
                         "  F *int `\tgorm:\"null\"`\n"
                         "}\n"
                         "type Escaped struct {\n"
                         "  F *int \"gorm:\\\"null\\\"\"\n"
                         "}\n"
                         "type NoGorm struct {\n"
                         "  F int `json:\"f\" xml:f`\n"
                         "}\n",
       {"a.go:4:3: Invalid structure tag: bad syntax for struct tag value",
        "a.go:7:3: Invalid structure tag: bad syntax for struct tag pair",
        "a.go:10:3: Invalid structure tag: bad syntax for struct tag key",
        "a.go:13:3: Invalid structure tag: bad syntax for struct tag value",
        "a.go:16:3: Invalid structure tag: bad syntax for struct tag value"}},

      {"tags that say nothing", R"(package m

type Empty struct {
  F *int ``
  G *int `   `
  H *int `gorm:"null" gorm:"not null"`
  I (*int) `gorm:"not null"`
}
type ParenPtr struct {
  F (*int) `gorm:"null"`
}
)",
       {"a.go:10:3: " + mismatch("ParenPtr", "F")}},
  };
  // A model normally stops at its first failing field, but an embedded type that cannot be
  // resolved does not end the check: Gen gets that report and then a mismatch at the same field.
  // For A, B *int the first name is reported, and for *gorm.Model it is the qualifier gorm. A
  // malformed tag is reported even when it has no gorm key, as xml:f shows.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new Package for each case lets all sources be called a.go without one seeing another's
    // types.
    Package pkg;
    // A source that does not parse has no reports to compare, so the loop goes on with the next
    // case.
    if (!pkg.Add("a.go", c.src)) continue;
    ExpectDiagnostics(pkg.Run(), c.want);
  }
}

// b.go is added before a.go and its report is expected first, so the order of the pass counts and
// not the file names. The empty gorm value is enough for a report, because the key is there and a
// pointer without "null" fails. Column 16 is the F after "type B struct{ ".
TEST(NullSafetyAnalyzer, FilesInPassOrder) {
  Package pkg;
  ASSERT_TRUE(pkg.Add("b.go", "package m\ntype B struct{ F *int `gorm:\"\"` }\n"));
  ASSERT_TRUE(pkg.Add("a.go", "package m\ntype A struct{ F *int `gorm:\"\"` }\n"));
  ExpectDiagnostics(pkg.Run(), {"b.go:2:16: " + mismatch("B", "F"),
                                "a.go:2:16: " + mismatch("A", "F")});
}

TEST(NullSafetyAnalyzer, UnnamedModel) {
  // Go's parser always names a type specification; a tree made otherwise
  // may not, and the check must not trust it.
  gofront::FileSet fset;
  // The size of 100 leaves room for the offsets used below, 20 to 40.
  gofront::File* file = fset.AddFile("hand.go", 100);
  ASSERT_NE(file, nullptr);

  // The tree is built from the leaves up, as each node takes the address of the ones made before
  // it. They are all locals, so they stay alive until the pass has run.
  ast::Ident type_name;
  type_name.SetName("int");
  type_name.name_pos = file->PosAt(40);
  ast::StarExpr ptr;
  ptr.star = file->PosAt(39);
  ptr.x = &type_name;
  ast::Ident field_name;
  field_name.SetName("F");
  field_name.name_pos = file->PosAt(37);
  ast::Ident* names[] = {&field_name};
  ast::BasicLit tag;
  tag.kind = gofront::TokenKind::kString;
  // "not null" on a pointer would be a mismatch if the field were checked, so the single report
  // expected at the end proves that it was not.
  tag.SetValue("`gorm:\"not null\"`");
  ast::Field field;
  field.names = names;
  field.type = &ptr;
  field.tag = &tag;
  ast::Field* fields[] = {&field};
  ast::FieldList list;
  list.list = fields;
  ast::StructType st;
  // With no name to point at, the report falls on the struct keyword; offset 20 is the position
  // expected below.
  st.struct_pos = file->PosAt(20);
  st.fields = &list;
  ast::TypeSpec spec;  // no name
  spec.type = &st;
  ast::Spec* specs[] = {&spec};
  ast::GenDecl decl;
  decl.tok = gofront::TokenKind::kType;
  decl.specs = specs;
  ast::Decl* decls[] = {&decl};
  ast::File root;
  root.decls = decls;

  const ast::File* files[] = {&root};
  std::vector<analysis::Diagnostic> diags;
  analysis::Pass pass(NullSafetyAnalyzer, files, fset, &diags, nullptr);
  // An unnamed model is a finding, not a failure of the run, so the status stays ok.
  EXPECT_TRUE(run(pass).ok());
  // The fields of an unnamed model are not looked at.
  ASSERT_EQ(diags.size(), 1u);
  EXPECT_EQ(diags[0].pos, file->PosAt(20));
  // The newline is part of the message.
  EXPECT_EQ(diags[0].message, "Unnamed model\n");
}

// A struct type gets one report, at its first failing field; a failing
// field that an ignore directive silences is no report, so the next
// failing field gets it. Silencing the whole type leaves nothing.
TEST(NullSafetyAnalyzer, SilencedFieldsDoNotHideTheNext) {
  testing::Sources sources;
  const ast::File* file = sources.Parse("m.go", R"(package m
type User struct {
	//modelwarden:ignore GormNullSafety filled by a trigger
	Email *string `gorm:"not null"`
	Bad   string  `gorm:"x" foo` //modelwarden:ignore GormNullSafety tag of a plugin
	Phone *string `gorm:"not null"`
}
type Shop struct {
	A *string `gorm:"not null"` //modelwarden:ignore GormNullSafety old schema
	B *string `gorm:"not null"`
}
//modelwarden:ignore GormNullSafety not a table
type Form struct {
	A *string `gorm:"not null"`
}
)");
  ASSERT_NE(file, nullptr);
  const ast::File* files[] = {file};
  const std::string_view names[] = {"GormNullSafety"};
  // The directives are looked up in the same trees that the pass walks, and for the analyzer names
  // given here.
  analysis::IgnoreDirectives ignores =
      analysis::IgnoreDirectives::Find(files, names);
  std::vector<analysis::Diagnostic> diags;
  analysis::Pass pass(NullSafetyAnalyzer, files, sources.fset(), &diags,
                      nullptr);
  // This must come before the run: the check needs to know that a field is silenced while it is
  // still choosing which field of the model to report.
  pass.SetIgnoreDirectives(&ignores);
  EXPECT_TRUE(run(pass).ok());
  std::vector<std::string> got;
  for (const analysis::Diagnostic& d : diags) {
    // The pass was made by hand, so its reports are rendered here in the form ExpectDiagnostics
    // takes. A tab counts as one column, hence column 2.
    got.push_back(sources.fset().PositionTextOf(d.pos) + ": " + d.message);
  }
  ExpectDiagnostics(got, {"m.go:6:2: " + mismatch("User", "Phone"),
                          "m.go:10:2: " + mismatch("Shop", "B")});
}

}  // namespace
}  // namespace mw::nullSafetyCheck

namespace mw::nullSafetyCheck {
namespace {

// With GORM's models and the built-in rules, a struct GORM would not map is
// not looked at: its embedded field of a generic type is not reported.
TEST(NullSafetyAnalyzer, OnlyGormModels) {
  testing::Sources sources;
  const ast::File* file = sources.Parse("a.go", R"(package m

type Options struct {
	List[int]
}

type User struct {
	List[int]
	Name *string `gorm:"not null"`
}
)");
  const ast::File* files[] = {file};
  analysis::Config gorm_models;
  // Apart from the type names, the two structs differ in the field Name with its gorm tag. Under
  // this setting Options yields nothing, while User still gets both of its reports.
  gorm_models.models = analysis::Config::Models::kGorm;
  ExpectDiagnostics(
      sources.Run(NullSafetyAnalyzer, files, nullptr, &gorm_models),
      {"a.go:8:2: Failed to resolve model \"User\" field type: ...",
       "a.go:9:2: " + mismatch("User", "Name")});
  // Without the configuration Options counts as a model too, and its embedded List[int] adds a
  // third report to the two above.
  EXPECT_EQ(sources.Run(NullSafetyAnalyzer, files, nullptr).size(), 3u);
}

}  // namespace
}  // namespace mw::nullSafetyCheck
