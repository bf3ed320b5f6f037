/*
 * Runs the relations analyzer over small Go packages held in strings and compares its reports and
 * its trace with expected lists. A table case goes through runCases to analyze, which parses the
 * source as a.go, runs one pass and hands back an Outcome. The trace shows which way a check went
 * even when nothing is reported, and small helpers build its texts. The many-to-many cases expect
 * no trace at all. Runs share no state except in KeyReportsOncePerRun, which passes one set of
 * reported positions to two runs.
 */
#include "relationsCheck/relationsCheck.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "relationsCheck/checkManyToOne.h"
#include "tests/testing/passHarness.h"

namespace mw::relationsCheck {
namespace {

using testing::ExpectDiagnostics;
using testing::Sources;
using testing::TraceLog;

// Both lists stay empty when the source does not parse.
struct Outcome {
  std::vector<std::string> diags;  // "a.go:line:col: message"
  std::vector<std::string> trace;  // one entry per write
};

// Analyses one file a.go in a pass of its own, as a new run would.
Outcome analyze(std::string_view src) {
  // The tree and its file set end with this call; the Outcome keeps only strings, so nothing in it
  // points back to them.
  Sources sources;
  Outcome out;
  const gofront::ast::File* file = sources.Parse("a.go", src);
  if (file == nullptr) return out;
  const gofront::ast::File* files[] = {file};
  TraceLog trace;
  out.diags = sources.Run(RelationsAnalyzer, files, &trace);
  // The trace is read after the pass has finished, so it holds all of its writes.
  out.trace = trace.writes();
  return out;
}

// A back reference leaves four separate writes, so this returns four entries and not one joined
// text. `type` is the slice type as the source spells it, "[]*User" for instance, while `model` is
// the bare name of its element.
std::vector<std::string> backReferenceTrace(std::string_view type,
                                            std::string_view model,
                                            std::string_view related) {
  return {"Found back reference\n", "Backref type: " + std::string(type) + "\n",
          "Model: " + std::string(model) + "\n",
          "Related model: " + std::string(related) + "\n"};
}

// `model` is the side that holds the foreign key: for User.CompanyId and Company.Users it is User,
// and `related` is Company.
std::string oneToManyTrace(std::string_view model, std::string_view related) {
  return "Found 1:M relation in model `" + std::string(model) +
         "` with model `" + std::string(related) + "`\n";
}

// The argument order is the same as for one-to-many. This line also follows a failed one-to-many
// check when the belongs-to check then succeeds.
std::string belongsToTrace(std::string_view model, std::string_view related) {
  return "Found belongs to relation in model `" + std::string(model) +
         "` with model `" + std::string(related) + "`\n";
}

// `a` is taken by value and extended, so the calls can be nested to join the traces of several
// relations.
std::vector<std::string> concat(std::vector<std::string> a,
                                const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// An empty list is an expectation of its own: no reports, or no trace writes.
struct Case {
  std::string_view name, src;
  std::vector<std::string> diags;
  std::vector<std::string> trace;
};

void runCases(std::span<const Case> cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case is analysed alone, so all of them can use the same file and model names.
    Outcome got = analyze(c.src);
    ExpectDiagnostics(got.diags, c.diags);
    // The trace must match entry by entry, including its order and where one write ends and the
    // next begins.
    EXPECT_EQ(got.trace, c.trace);
  }
}

// Pins the name, description and error behaviour that the analyzer shows to its callers.
TEST(RelationsAnalyzer, Descriptor) {
  EXPECT_EQ(RelationsAnalyzer.name, "GormRelationsCheck");
  EXPECT_EQ(RelationsAnalyzer.doc, "report about invalid relations in models");
  EXPECT_FALSE(RelationsAnalyzer.run_despite_errors);
}

// For a field whose type is another model, the check first looks in that model for a slice that
// leads back. If there is one, it traces the back reference and tests the foreign key and the
// references key. When a key is missing or of a wrong type, that is reported and belongs-to is
// tried next. Only when this fails too does the field get "Invalid relation". So a bad key gives
// one report if belongs-to holds, and two if it does not.
TEST(CheckOneToMany, Relations) {
  // Without parameters the keys are CompanyId in User and Id in Company. `foreignKey:` with
  // nothing after it does not bring the default back: a field with an empty name is looked for and
  // reported missing. Id must be spelled so: with ID, Company is reported at column 14, its struct
  // keyword. Where Company and Employer lead to the same slice, the trace shows the back reference
  // twice, but the missing key at 10:3 is reported once.
  const Case kCases[] = {
      {"sound one-to-many", R"(package m

type User struct {
  Id        uint
  CompanyId uint
  Company   Company
}
type Company struct {
  Id    uint
  Users []User
}
)",
       {},
       concat(backReferenceTrace("[]User", "User", "Company"),
              {oneToManyTrace("User", "Company")})},

      {"missing foreign key, and no belongs-to either", R"(package m

type User struct {
  Id      uint
  Company Company
}
type Company struct {
  Id    uint
  Users []*User
}
)",
       {"a.go:9:3: Expected foreignKey `CompanyId` in model `User` for 1:M "
        "relation with model `Company`",
        "a.go:5:3: Invalid relation in field `Company`"},
       backReferenceTrace("[]*User", "User", "Company")},

      {"missing references key", R"(package m

type User struct {
  Id        uint
  CompanyId uint
  Company   *Company
}
type Company struct {
  ID    uint
  Users []User `gorm:"references:Code"`
}
)",
       {"a.go:8:14: Id field should be presented model \"Company\"",
        "a.go:10:3: Expected references `Code` in model `Company` for 1:M "
        "relation with model `User`",
        "a.go:6:3: Invalid relation in field `Company`"},
       backReferenceTrace("[]User", "User", "Company")},

      {"references key of a non-integer type, then belongs-to", R"(package m

type User struct {
  Id        uint
  CompanyId uint
  Company   Company
}
type Company struct {
  Id    string
  Users []User
}
)",
       {"a.go:9:3: References key `string` has invalid type"},
       concat(backReferenceTrace("[]User", "User", "Company"),
              {belongsToTrace("User", "Company")})},

      {"foreign key of a non-integer type", R"(package m

type User struct {
  Id        uint
  CompanyId *time.Time
  Company   Company
}
type Company struct {
  Id    uint
  Users []User
}
)",
       {"a.go:5:3: Foreign key `*time.Time` has invalid type"},
       concat(backReferenceTrace("[]User", "User", "Company"),
              {belongsToTrace("User", "Company")})},

      {"belongs-to without a back-reference", R"(package m

type User struct {
  Id        uint
  CompanyId uint
  Company   *Company
}
type Company struct {
  Id uint
}
)",
       {},
       {belongsToTrace("User", "Company")}},

      {"has-one shape without parameters", R"(package m

type User struct {
  Id         uint
  CreditCard CreditCard
}
type CreditCard struct {
  Id     uint
  UserId uint
}
)",
       {"a.go:5:3: Invalid relation in field `CreditCard`"},
       {}},

      {"has-one shape with foreignKey and references", R"(package m

type User struct {
  Id         uint
  CreditCard CreditCard `gorm:"foreignKey:UserId;references:Id"`
}
type CreditCard struct {
  Id     uint
  UserId uint
}
)",
       {},
       {belongsToTrace("User", "CreditCard")}},

      {"empty foreignKey value is no default", R"(package m

type User struct {
  Id        uint
  CompanyId uint
  Company   Company
}
type Company struct {
  Id    uint
  Users []User `gorm:"foreignKey:"`
}
)",
       {"a.go:10:3: Expected foreignKey `` in model `User` for 1:M relation "
        "with model `Company`"},
       concat(backReferenceTrace("[]User", "User", "Company"),
              {belongsToTrace("User", "Company")})},

      {"types without a base type name", R"(package m

type User struct {
  Id    uint
  Attrs map[string]string
  Hook  *func()
  Tags  []map[string]string
}
)",
       {"a.go:5:3: Failed to resolve field base type: `&{...",
        "a.go:6:3: Failed to resolve field base type: `&{..."},
       {}},

      {"what is not checked", R"(package m

type User struct {
  Id        uint
  Name      string
  CreatedAt time.Time
  Other     other.Company
  Companies []Company
  Langs     Company `gorm:"many2many:user_companies"`
}
type Company struct {
  Id uint
}
)",
       // Langs is left to the many-to-many pass, which reports it there.
       {"a.go:9:3: M2M relation `user_companies` missing back-reference in "
        "model `Company`",
        "a.go:9:3: field Langs should have a constraint"},
       {}},

      {"pointer to slice and array are checked", R"(package m

type User struct {
  Id     uint
  Ptr    *[]Company
  Fixed  [2]Company
}
type Company struct {
  Id uint
}
)",
       {"a.go:5:3: Invalid relation in field `Ptr`",
        "a.go:6:3: Invalid relation in field `Fixed`"},
       {}},

      {"embedded model", R"(package m

type Admin struct {
  Id uint
  User
}
type User struct {
  Id uint
}
)",
       {"a.go:5:3: Invalid relation in field `User`"},
       {}},

      {"two fields lead to one back-reference", R"(package m

type User struct {
  Id       uint
  Company  Company
  Employer *Company
}
type Company struct {
  Id    uint
  Users []User
}
)",
       {"a.go:10:3: Expected foreignKey `CompanyId` in model `User` for 1:M "
        "relation with model `Company`",
        "a.go:5:3: Invalid relation in field `Company`",
        "a.go:6:3: Invalid relation in field `Employer`"},
       concat(backReferenceTrace("[]User", "User", "Company"),
              backReferenceTrace("[]User", "User", "Company"))},
  };
  // Not all fields take part: basic types, types of other packages, plain slices of models and
  // many2many fields are passed over, while *[]Company, [2]Company and an embedded model are
  // checked and reported.
  runCases(kCases);
}

// Puts a series of types in the place of CompanyId's type, in a relation that is otherwise sound,
// so the type text alone decides between a one-to-many trace and a report.
TEST(CheckOneToMany, KeyTypeTestSearchesTheTypeText) {
  struct KeyType {
    std::string_view type;
    // Tells whether the type is accepted as a key, which is not the same as being an integer.
    bool passes;
    // Types without a base type name are reported as fields of their own
    // before the relation is checked.
    bool resolves = true;
  };
  // A plain, case-sensitive search for "int" in the type's text.
  const KeyType kTypes[] = {
      {"uint", true},
      {"int64", true},
      {"*uint", true},
      {"[]int", true},
      {"map[string]int", true, false},
      {"interface{}", true, false},
      {"Point", true},
      {"string", false},
      {"time.Time", false},
      {"sql.NullInt64", false},
      {"[4]byte", false},
  };
  // "Point" and "interface{}" pass because their letters contain "int", and "[]int" passes
  // although it is a slice. "sql.NullInt64" fails because its "Int" has a capital letter.
  for (const KeyType& k : kTypes) {
    SCOPED_TRACE(k.type);
    const std::string src = "package m\n"
                            "\n"
                            "type User struct {\n"
                            "  Id        uint\n"
                            "  CompanyId " + std::string(k.type) + "\n"
                            "  Company   Company\n"
                            "}\n"
                            "type Company struct {\n"
                            "  Id    uint\n"
                            "  Users []User\n"
                            "}\n";
    Outcome got = analyze(src);
    // For these types the one report is about the field itself. The relation is still checked
    // afterwards, as the trace test below confirms.
    if (!k.resolves) {
      ExpectDiagnostics(
          got.diags, {"a.go:5:3: Failed to resolve field base type: `&{..."});
    }
    // The table must not hold an entry with both flags false: the block above and the else branch
    // would then expect two different lists for the same run.
    if (k.passes) {
      if (k.resolves) ExpectDiagnostics(got.diags, {});
      // back() on an empty vector is undefined behaviour, so the test has to stop here if nothing
      // was traced.
      ASSERT_FALSE(got.trace.empty());
      // The one-to-many line is written last, after the four of the back reference.
      EXPECT_EQ(got.trace.back(), oneToManyTrace("User", "Company"));
    } else {
      ExpectDiagnostics(got.diags,
                        {"a.go:5:3: Foreign key `" + std::string(k.type) +
                         "` has invalid type"});
    }
  }
}

// Which of two qualifying slices becomes the back-reference follows the
// field order.
TEST(CheckOneToMany, FirstQualifyingSliceIsTheBackReference) {
  // The search ends at the first slice of the right type that is not many2many, whether or not its
  // keys hold. With Staff first, the missing EmployerId is reported and the sound Users slice is
  // never tried; the relation then passes as belongs-to through User.CompanyId. With Users first,
  // Staff's missing key goes unnoticed. A many2many slice leaves no back reference trace, so the
  // field goes straight to belongs-to.
  const Case kCases[] = {
      {"sound slice first", R"(package m

type User struct {
  Id        uint
  CompanyId uint
  Company   Company
}
type Company struct {
  Id    uint
  Users []User `gorm:"foreignKey:CompanyId"`
  Staff []User `gorm:"foreignKey:EmployerId"`
}
)",
       {},
       concat(backReferenceTrace("[]User", "User", "Company"),
              {oneToManyTrace("User", "Company")})},
      {"unsound slice first", R"(package m

type User struct {
  Id        uint
  CompanyId uint
  Company   Company
}
type Company struct {
  Id    uint
  Staff []User `gorm:"foreignKey:EmployerId"`
  Users []User `gorm:"foreignKey:CompanyId"`
}
)",
       {"a.go:10:3: Expected foreignKey `EmployerId` in model `User` for 1:M "
        "relation with model `Company`"},
       concat(backReferenceTrace("[]User", "User", "Company"),
              {belongsToTrace("User", "Company")})},
      {"many2many slice is no back-reference", R"(package m

type User struct {
  Id        uint
  CompanyId uint
  Company   Company
}
type Company struct {
  Id    uint
  Users []*User `gorm:"many2many:company_users;constraint:OnDelete:CASCADE"`
}
)",
       {"a.go:10:3: M2M relation `company_users` missing back-reference in "
        "model `User`"},
       {belongsToTrace("User", "Company")}},
  };
  runCases(kCases);
}

// Company.Id is the references key of User.Company's relation and the
// foreign key of Company.Team's; only the first check in model order
// reports at it.
TEST(CheckOneToMany, FirstCheckReachingAPositionReports) {
  constexpr std::string_view kUser = R"(
type User struct {
  Id        uint
  CompanyId uint
  Company   Company
})";
  // The string type makes Id fail as a key in both of its roles, while TeamId lets the relation
  // with Team hold as belongs-to.
  constexpr std::string_view kCompany = R"(
type Company struct {
  Id     string
  TeamId uint
  Users  []User
  Team   Team
})";
  // The tag makes Company.Id the foreign key here, so this relation reaches the same field as the
  // one between User and Company.
  constexpr std::string_view kTeam = R"(
type Team struct {
  Id        uint
  Companies []Company `gorm:"foreignKey:Id"`
})";
  {
    SCOPED_TRACE("User first");
    Outcome got = analyze("package m\n" + std::string(kUser) +
                          std::string(kCompany) + std::string(kTeam) + "\n");
    ExpectDiagnostics(got.diags,
                      {"a.go:9:3: References key `string` has invalid type"});
    // Both relations are traced in full and both fall back to belongs-to, so the second check does
    // run and only its report at the same position is left out.
    EXPECT_EQ(got.trace,
              concat(concat(backReferenceTrace("[]User", "User", "Company"),
                            {belongsToTrace("User", "Company")}),
                     concat(backReferenceTrace("[]Company", "Company", "Team"),
                            {belongsToTrace("Company", "Team")})));
  }
  {
    SCOPED_TRACE("Company first");
    Outcome got = analyze("package m\n" + std::string(kCompany) +
                          std::string(kUser) + std::string(kTeam) + "\n");
    ExpectDiagnostics(got.diags,
                      {"a.go:4:3: Foreign key `string` has invalid type"});
  }
}

// The test variant of a package shares its files and positions: a second
// run makes every report again except the key reports already made.
TEST(CheckOneToMany, KeyReportsOncePerRun) {
  // Declared outside both runs, because it has to carry the positions from the first to the
  // second.
  analysis::ReportedPositions reported;
  Sources sources;
  const gofront::ast::File* file = sources.Parse("a.go", R"(package m

type User struct {
  Id      uint
  Company Company
}
type Company struct {
  Id    uint
  Users []User
}
)");
  ASSERT_NE(file, nullptr);
  const gofront::ast::File* files[] = {file};
  // The two calls have the same arguments, so a difference in their results can only come from
  // what the first one left in `reported`.
  const std::vector<std::string> first =
      sources.Run(RelationsAnalyzer, files, nullptr, nullptr, &reported);
  const std::vector<std::string> second =
      sources.Run(RelationsAnalyzer, files, nullptr, nullptr, &reported);
  ExpectDiagnostics(first,
                    {"a.go:9:3: Expected foreignKey `CompanyId` in model "
                     "`User` for 1:M relation with model `Company`",
                     "a.go:5:3: Invalid relation in field `Company`"});
  // The key report at 9:3 is dropped, but the relation itself is still found invalid: leaving out
  // a report does not make a key count as sound.
  ExpectDiagnostics(second, {"a.go:5:3: Invalid relation in field `Company`"});
  // Only the key report is recorded. The position 5:3 is not, which is why that report comes
  // again.
  EXPECT_EQ(reported.size(), 1u);
}

// Fields are paired by the name after many2many. The first field met with a name, in model order,
// is checked against the model it refers to, and the name then counts as processed, so later
// fields with it are not started from. That is why many cases come in two orders of the same
// models.
TEST(CheckMany2Many, Relations) {
  // The constraint is asked of the field met first: with User first, Languages has it and the bare
  // Users passes; with Language first, Users is reported. A missing back reference is followed by
  // the constraint check, a wrong type is not. Friends of type []*User finds itself as its back
  // reference, so Buddy after it is not looked at; with Buddy first, its pointer type is reported.
  // Names differing in case are two relations, and each is reported as incomplete.
  const Case kCases[] = {
      {"sound, User first", R"(package m

type User struct {
  Id        uint
  Languages []*Language `gorm:"many2many:user_languages;constraint:OnDelete:CASCADE"`
}
type Language struct {
  Id    uint
  Users []*User `gorm:"many2many:user_languages;constraint:OnDelete:CASCADE"`
}
)",
       {},
       {}},
      {"sound, Language first", R"(package m

type Language struct {
  Id    uint
  Users []*User `gorm:"many2many:user_languages;constraint:OnDelete:CASCADE"`
}
type User struct {
  Id        uint
  Languages []*Language `gorm:"many2many:user_languages;constraint:OnDelete:CASCADE"`
}
)",
       {},
       {}},
      {"missing back-reference, then the constraint check", R"(package m

type User struct {
  Id        uint
  Languages []*Language `gorm:"many2many:user_languages"`
}
type Language struct {
  Id uint
}
)",
       {"a.go:5:3: M2M relation `user_languages` missing back-reference in "
        "model `Language`",
        "a.go:5:3: field Languages should have a constraint"},
       {}},
      {"reference is no slice", R"(package m

type User struct {
  Id        uint
  Languages Language `gorm:"many2many:user_languages"`
}
type Language struct {
  Id    uint
  Users []*User `gorm:"many2many:user_languages"`
}
)",
       // No constraint check follows a type report. An identifier renders
       // as its name.
       {"a.go:5:3: M2M relation `user_languages` with bad type `Language` "
        "(should be a slice)"},
       {}},
      {"back-reference is no slice", R"(package m

type Language struct {
  Id    uint
  Users []*User `gorm:"many2many:user_languages"`
}
type User struct {
  Id        uint
  Languages Language `gorm:"many2many:user_languages"`
}
)",
       {"a.go:9:3: M2M relation `user_languages` with bad type `Language` "
        "(should be a slice)"},
       {}},
      {"back-reference of a third model, User first", R"(package m

type User struct {
  Id        uint
  Languages []*Language `gorm:"many2many:user_languages"`
}
type Language struct {
  Id    uint
  Users []*Order `gorm:"many2many:user_languages"`
}
)",
       {"a.go:9:3: Invalid type `Order` in M2M relation (use []*User or "
        "self-reference)"},
       {}},
      {"back-reference of a third model, Language first", R"(package m

type Language struct {
  Id    uint
  Users []*Order `gorm:"many2many:user_languages"`
}
type User struct {
  Id        uint
  Languages []*Language `gorm:"many2many:user_languages"`
}
)",
       {"a.go:5:3: Failed to resolve related model type"},
       {}},
      {"self-reference", R"(package m

type User struct {
  Id      uint
  Friends []*User `gorm:"many2many:user_friends;constraint:OnDelete:CASCADE"`
}
)",
       {},
       {}},
      {"related model in another package", R"(package m

type User struct {
  Id        uint
  Languages []*lang.Language `gorm:"many2many:user_languages"`
  Others    []*lang.Language `gorm:"many2many:user_languages"`
}
)",
       // The name stays processed: the second field is not looked at.
       {"a.go:5:3: Failed to resolve related model type"},
       {}},
      {"a third field with the relation name is not checked", R"(package m

type User struct {
  Id        uint
  Languages []*Language `gorm:"many2many:user_languages;constraint:OnDelete:CASCADE"`
}
type Language struct {
  Id    uint
  Users []*User `gorm:"many2many:user_languages"`
}
type Country struct {
  Id    uint
  Langs Language `gorm:"many2many:user_languages"`
}
)",
       {},
       {}},
      {"constraint on the reference only, reference first", R"(package m

type User struct {
  Id        uint
  Languages []*Language `gorm:"many2many:user_languages;constraint:OnDelete:CASCADE"`
}
type Language struct {
  Id    uint
  Users []*User `gorm:"many2many:user_languages"`
}
)",
       {},
       {}},
      {"constraint on the reference only, other field first", R"(package m

type Language struct {
  Id    uint
  Users []*User `gorm:"many2many:user_languages"`
}
type User struct {
  Id        uint
  Languages []*Language `gorm:"many2many:user_languages;constraint:OnDelete:CASCADE"`
}
)",
       {"a.go:5:3: field Users should have a constraint"},
       {}},
      {"self-reference finds itself first", R"(package m

type User struct {
  Id      uint
  Friends []*User `gorm:"many2many:f;constraint:OnDelete:CASCADE"`
  Buddy   *User   `gorm:"many2many:f"`
}
)",
       {},
       {}},
      {"self-reference with a non-slice first", R"(package m

type User struct {
  Id      uint
  Buddy   *User   `gorm:"many2many:f"`
  Friends []*User `gorm:"many2many:f;constraint:OnDelete:CASCADE"`
}
)",
       {"a.go:5:3: M2M relation `f` with bad type `&{..."},
       {}},
      {"relation names are case-sensitive", R"(package m

type User struct {
  Id        uint
  Languages []*Language `gorm:"many2many:user_languages;constraint:OnDelete:CASCADE"`
}
type Language struct {
  Id    uint
  Users []*User `gorm:"many2many:User_Languages;constraint:OnDelete:CASCADE"`
}
)",
       {"a.go:5:3: M2M relation `user_languages` missing back-reference in "
        "model `Language`",
        "a.go:9:3: M2M relation `User_Languages` missing back-reference in "
        "model `User`"},
       {}},
  };
  // No trace is expected in these cases, so the many2many fields must also stay out of the
  // one-to-many check, which does write one.
  runCases(kCases);
}

// Varies only the settings after many2many on one self-reference, to pin how the constraint text
// is read.
TEST(CheckCascadeDelete, Constraints) {
  struct ConstraintCase {
    std::string_view name;
    std::string_view settings;  // the gorm settings after many2many
    std::string_view want;      // the report at the field, "" for none
  };
  // The two texts differ only in where the second backtick stands. This one is for the action
  // inside the constraint setting.
  constexpr std::string_view kTrigger =
      "field have invalid constraint on `OnDelete trigger`";
  // This one is for a separate OnDelete setting, which a semicolon in front of OnDelete creates.
  constexpr std::string_view kParam =
      "field have invalid constraint on `OnDelete` trigger";
  // The constraint is cut at its colons into trigger, action and an ignored rest, without
  // trimming. "OnDelete: CASCADE" has the action " CASCADE" and fails, but "OnDelete :CASCADE"
  // names another trigger and is not judged. In "OnUpdate:CASCADE,OnDelete:SET NULL" the trigger
  // is OnUpdate, so the rest does not matter. Letter case is ignored in trigger and action but not
  // in the name of a separate setting: onDelete is passed over. The literals with \x bytes are
  // split because a hex escape would otherwise take in the following C or A as a digit.
  const ConstraintCase kCases[] = {
      {"none", "", "field Friends should have a constraint"},
      {"cascade", ";constraint:OnDelete:CASCADE", ""},
      {"lower case", ";constraint:ondelete:cascade", ""},
      {"mixed case", ";constraint:oNdElEtE:CaScAdE", ""},
      {"set null", ";constraint:OnDelete:SET NULL", kTrigger},
      {"space after the inner colon", ";constraint:OnDelete: CASCADE",
       kTrigger},
      {"space before the inner colon", ";constraint:OnDelete :CASCADE", ""},
      {"other trigger first", ";constraint:OnUpdate:CASCADE,OnDelete:SET NULL",
       ""},
      {"parts after a second colon ignored",
       ";constraint:OnDelete:CASCADE:RESTRICT", ""},
      // Unicode simple case mapping: U+017F LATIN SMALL LETTER LONG S
      // upper-cases to S.
      {"long s upper-cases to S", ";constraint:OnDelete:CA\xc5\xbf" "CADE", ""},
      {"fullwidth letters are other letters",
       ";constraint:OnDelete:\xef\xbc\xa3" "ASCADE", kTrigger},
      {"trigger alone", ";constraint:OnDelete", kTrigger},
      {"other trigger alone", ";constraint:OnUpdate", ""},
      {"empty constraint", ";constraint:", ""},
      {"OnDelete parameter restrict", ";constraint:OnUpdate:CASCADE;OnDelete:RESTRICT",
       kParam},
      {"OnDelete parameter cascade", ";constraint:OnUpdate:x;OnDelete:cascade",
       ""},
      {"both, parameter wrong", ";constraint:OnDelete:CASCADE;OnDelete:SET NULL",
       kParam},
      {"both, trigger wrong first", ";constraint:OnDelete:RESTRICT;OnDelete:CASCADE",
       kTrigger},
      {"parameter name is case-sensitive", ";constraint:x;onDelete:RESTRICT",
       ""},
  };
  for (const ConstraintCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // A sound self-reference, so that the constraint check is what reports.
    const std::string src =
        "package m\n"
        "\n"
        "type User struct {\n"
        "  Id      uint\n"
        "  Friends []*User `gorm:\"many2many:user_friends" +
        std::string(c.settings) + "\"`\n}\n";
    Outcome got = analyze(src);
    // An empty `want` stands for no report at all, not for a report with an empty message.
    if (c.want.empty()) {
      ExpectDiagnostics(got.diags, {});
    } else {
      // A single report is expected, even where both the constraint and a separate OnDelete
      // setting are given.
      ExpectDiagnostics(got.diags, {"a.go:5:3: " + std::string(c.want)});
    }
  }
}

// Reports come in the order of the passes: model table, many-to-many, then
// one-to-many.
TEST(RelationsAnalyzer, ReportOrder) {
  // One source with something to report for each pass: User has no Id, Tags has neither a back
  // reference nor a constraint, and Company has no foreign key in User.
  Outcome got = analyze(R"(package m

type User struct {
  Name    string
  Company Company
  Tags    []*Tag `gorm:"many2many:user_tags"`
}
type Company struct {
  Id uint
}
type Tag struct {
  Id uint
}
)");
  ExpectDiagnostics(
      got.diags,
      {"a.go:3:11: Id field should be presented model \"User\"",
       "a.go:6:3: M2M relation `user_tags` missing back-reference in "
       "model `Tag`",
       "a.go:6:3: field Tags should have a constraint",
       "a.go:5:3: Invalid relation in field `Company`"});
}

}  // namespace
}  // namespace mw::relationsCheck
