// Both analyzers under `models = "gorm"` and `rules = "gorm"` over the
// fixture packages of tests/testdata/gorm, in the manner of Go's
// analysistest: a comment `// want "regex" ...` at the end of a line expects
// one finding on that line per regex, and every finding must be expected.
// Clean GORM code (every relation kind, gorm.Model, custom bases,
// serializers, structs that are no models) gives no finding at all.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "analysis/config.h"
#include "gormschema/importedTypes.h"
#include "gormschema/viewAnalyzer.h"
#include "config/configFile.h"
#include "driver/action.h"
#include "driver/executeActions.h"
#include "driver/runSettings.h"
#include "loader/package.h"
#include "nullSafetyCheck/nullSafetyCheck.h"
#include "relationsCheck/relationsCheck.h"
#include "tests/testing/fixturePackages.h"
#include "tests/testing/passHarness.h"

namespace mw {
namespace {

namespace fs = std::filesystem;

struct Want {
  std::string file;
  int line;
  std::string pattern;
  bool met = false;
};

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The expectations of one file: each Go string literal after "// want" on a
// line.
std::vector<Want> wantsOf(const std::string& name, const std::string& text) {
  std::vector<Want> out;
  std::istringstream lines(text);
  std::string line;
  for (int n = 1; std::getline(lines, line); ++n) {
    const size_t at = line.find("// want ");
    if (at == std::string::npos) continue;
    std::string_view rest = std::string_view(line).substr(at + 8);
    while (!rest.empty()) {
      while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
      if (rest.empty()) break;
      const char quote = rest.front();
      size_t end = 1;
      std::string pattern;
      while (end < rest.size() && rest[end] != quote) {
        if (quote == '"' && rest[end] == '\\' && end + 1 < rest.size()) ++end;
        pattern.push_back(rest[end++]);
      }
      out.push_back(Want{name, n, pattern});
      rest.remove_prefix(std::min(end + 1, rest.size()));
    }
  }
  return out;
}

struct Outcome {
  std::vector<std::string> diags;  // "file:line:col: message"
  std::vector<std::string> trace;
  std::vector<Want> wants;
};

using SourceFiles = std::vector<std::pair<std::string, std::string>>;

// Runs both analyzers over one package of (name, text) files; `shared`:
// they share the prerequisites' results, as the driver's passes over one
// package do.
Outcome analyze(const SourceFiles& package, const analysis::Config& config,
                bool shared = false,
                std::vector<gormschema::ListedPackage> below = {}) {
  testing::PackageResults results;
  Outcome out;
  testing::Sources sources;
  std::optional<gormschema::ImportedTypes> imported;
  if (!below.empty()) {
    imported.emplace(std::move(below), sources.mutable_fset());
    sources.SetImported(&*imported);
  }
  std::vector<const gofront::ast::File*> files;
  for (const auto& [name, text] : package) {
    files.push_back(sources.Parse(name, text));
    std::vector<Want> wants = wantsOf(name, text);
    out.wants.insert(out.wants.end(), wants.begin(), wants.end());
  }
  testing::TraceLog trace;
  for (const analysis::Analyzer* a : {&nullSafetyCheck::NullSafetyAnalyzer,
                                      &relationsCheck::RelationsAnalyzer}) {
    std::vector<std::string> got = sources.Run(
        *a, files, &trace, &config, nullptr, shared ? &results : nullptr);
    out.diags.insert(out.diags.end(), got.begin(), got.end());
  }
  out.trace = trace.writes();
  return out;
}

SourceFiles readPackage(const fs::path& dir) {
  std::vector<fs::path> paths;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() == ".go") paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  SourceFiles out;
  for (const fs::path& path : paths) {
    out.emplace_back(path.filename().string(), readFile(path));
  }
  return out;
}

// Matches findings to expectations; every finding needs one, every
// expectation needs one.
void expectWanted(Outcome& out) {
  for (const std::string& d : out.diags) {
    const size_t c1 = d.find(':');
    const size_t c2 = d.find(':', c1 + 1);
    const size_t c3 = d.find(':', c2 + 1);
    const std::string file = d.substr(0, c1);
    const int line = std::stoi(d.substr(c1 + 1, c2 - c1 - 1));
    const std::string message = d.substr(c3 + 2);
    bool matched = false;
    for (Want& w : out.wants) {
      if (w.met || w.file != file || w.line != line) continue;
      if (std::regex_search(message, std::regex(w.pattern))) {
        w.met = matched = true;
        break;
      }
    }
    EXPECT_TRUE(matched) << "unexpected finding: " << d;
  }
  for (const Want& w : out.wants) {
    EXPECT_TRUE(w.met) << w.file << ":" << w.line << ": no finding matches \""
                       << w.pattern << "\"";
  }
}

analysis::Config gormConfig(analysis::Config::Models models) {
  analysis::Config config;
  config.models = models;
  config.rules = analysis::Config::Rules::kGorm;
  return config;
}

TEST(GormRules, Fixtures) {
  std::vector<fs::path> dirs;
  for (const auto& entry : fs::directory_iterator(MW_GORM_FIXTURES_DIR)) {
    if (entry.is_directory()) dirs.push_back(entry.path());
  }
  std::sort(dirs.begin(), dirs.end());
  for (const fs::path& dir : dirs) {
    SCOPED_TRACE(dir.filename().string());
    const SourceFiles package = readPackage(dir);
    const analysis::Config config = gormConfig(analysis::Config::Models::kGorm);
    // Its files import the packages below it as oracle/<fixture>/<folder>.
    const std::string path = "oracle/" + dir.filename().string();
    Outcome out = analyze(package, config, false,
                          testing::FixturePackagesBelow(dir, path));
    // The analyzers find the same when they share the package's view.
    EXPECT_EQ(
        analyze(package, config, true, testing::FixturePackagesBelow(dir, path))
            .diags,
        out.diags);
    expectWanted(out);
    // GORM's rules write no trace lines.
    EXPECT_EQ(out.trace, std::vector<std::string>{});
  }
}

// A run over a package and its test variant (which shares the package's
// files), under either configuration: the driver makes each of them a view
// of its own, once, that both analyzers read, and the findings are those
// of passes that share nothing.
TEST(GormRules, SharedViewsStayApart) {
  testing::Sources sources;
  std::vector<const gofront::ast::File*> package;
  for (const auto& [name, text] :
       readPackage(fs::path(MW_GORM_FIXTURES_DIR) / "mistakes")) {
    package.push_back(sources.Parse(name, text));
  }
  std::vector<const gofront::ast::File*> variant = package;
  variant.push_back(sources.Parse("extra_test.go", R"(package m
type Extra struct {
	ID   uint
	Name *string `gorm:"not null"`
}
)"));
  const analysis::Analyzer* const suite[] = {
      &nullSafetyCheck::NullSafetyAnalyzer, &relationsCheck::RelationsAnalyzer};
  size_t extra_findings = 0;
  for (analysis::Config::Models models :
       {analysis::Config::Models::kGorm, analysis::Config::Models::kAll}) {
    SCOPED_TRACE(models == analysis::Config::Models::kGorm ? "gorm models"
                                                           : "all models");
    config::ConfigFile file;
    file.analysis = gormConfig(models);
    loader::Package p, pt;
    p.id = p.pkg_path = pt.pkg_path = "m";
    pt.id = "m [m.test]";
    p.syntax = package;
    pt.syntax = variant;
    loader::Package* const roots[] = {&p, &pt};
    driver::RunSettings settings(roots, suite, &file);
    std::vector<driver::Action> actions =
        driver::BuildActions(suite, roots, &settings);
    ASSERT_EQ(actions.size(), 6u);  // 2 analyzers x 2 packages, 2 views
    for (size_t i = 0; i < 4; ++i) {
      ASSERT_EQ(actions[i].deps.size(), 1u);
      const driver::Action& view = actions[actions[i].deps[0]];
      EXPECT_EQ(view.analyzer, &gormschema::GormViewAnalyzer);
      EXPECT_EQ(view.package, actions[i].package);
    }
    driver::ExecuteActions(actions, sources.fset(), driver::ExecuteOptions());
    for (size_t i = 0; i < 4; ++i) {
      const driver::Action& a = actions[i];
      SCOPED_TRACE(std::string(a.analyzer->name) + "@" + a.package->id);
      ASSERT_FALSE(a.error.has_value()) << *a.error;
      std::vector<std::string> got;
      for (const analysis::Diagnostic& d : a.diagnostics) {
        got.push_back(sources.fset().PositionTextOf(d.pos) + ": " + d.message);
      }
      EXPECT_EQ(got, sources.Run(*a.analyzer, a.package->syntax, nullptr,
                                 &file.analysis));
      extra_findings +=
          std::count_if(got.begin(), got.end(), [](const std::string& d) {
            return d.find("extra_test.go") != std::string::npos;
          });
    }
  }
  EXPECT_EQ(extra_findings, 2u);  // once per variant run
}

// The same models judged by the release before a change and by the one
// that made it: `// want-before "regex"` marks a finding of the older
// release only; the release itself finds nothing. A package whose release
// is unknown is judged by the newest.
TEST(GormRules, JudgedByTheModulesRelease) {
  struct Case {
    std::string_view name;
    analysis::GormVersion before, from;
    size_t findings_before;  // how many the older release gives
    std::string_view src;
  };
  const Case kCases[] = {
      {"foreignKey spelled as its column", {1, 31, 0}, {1, 31, 1}, 1,
       R"(package m
type Basket struct {
	ID    uint   `gorm:"primaryKey"`
	Items []Item `gorm:"foreignKey:BasketId"` // want-before "foreignKey:BasketId names no field"
}
type Item struct {
	ID       uint
	BasketID uint
}
)"},
      {"polymorphicType and polymorphicId", {1, 25, 5}, {1, 25, 6}, 3,
       R"(package m
type Toy struct {
	ID   uint
	Kind string
	Ref  uint
}
type Shelf struct {
	ID   uint  `gorm:"primaryKey"`
	Toys []Toy `gorm:"polymorphic:;polymorphicType:Kind;polymorphicId:Ref"` // want-before "finds no foreign key ShelfID in Toy" "v1.25.5 does not read the setting \"polymorphicType:Kind\" .GORM reads it from v1.25.6 on" "v1.25.5 does not read the setting \"polymorphicId:Ref\""
}
)"},
      {"the auto-increment key of two", {1, 24, 6}, {1, 25, 0}, 1,
       R"(package m
type Ledger struct {
	Code  string `gorm:"primaryKey"`
	Seq   uint   `gorm:"primaryKey;autoIncrement"`
	Lines []Line `gorm:"foreignKey:LedgerRef"` // want-before "field Lines of model Ledger"
}
type Line struct {
	ID        uint
	LedgerRef uint
}
)"},
      {"a tag value that ends in a backslash", {1, 31, 0}, {1, 31, 1}, 1,
       R"(package m
type Path struct {
	ID  uint   `gorm:"primaryKey"`
	Dir string `gorm:"default:C:\\"` // want-before "gorm.io/gorm v1.31.0 panics reading this tag"
}
)"},
      {"an empty type", {1, 25, 10}, {1, 25, 11}, 1,
       R"(package m
type Memo struct {
	ID   uint   `gorm:"primaryKey"`
	Body string `gorm:"type:"` // want-before "field Body of model Memo has type string"
}
)"},
  };
  auto replaced = [](std::string_view src, std::string_view from,
                     std::string_view to) {
    std::string out(src);
    for (size_t at = out.find(from); at != std::string::npos;
         at = out.find(from, at + to.size())) {
      out.replace(at, from.size(), to);
    }
    return out;
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    analysis::Config config = gormConfig(analysis::Config::Models::kGorm);
    config.gorm_version = c.before;
    Outcome before = analyze(
        {{"m.go", replaced(c.src, "// want-before ", "// want ")}}, config);
    EXPECT_EQ(before.wants.size(), c.findings_before);
    expectWanted(before);
    const std::string clean = replaced(c.src, "// want-before ", "// was ");
    config.gorm_version = c.from;
    EXPECT_EQ(analyze({{"m.go", clean}}, config).diags,
              std::vector<std::string>{});
    config.gorm_version.reset();
    EXPECT_EQ(analyze({{"m.go", clean}}, config).diags,
              std::vector<std::string>{});
  }
}

// With every struct a model, the structs GORM would not map are judged too:
// the mistakes fixture's Config gets its finding.
TEST(GormRules, EveryStructAModel) {
  Outcome out =
      analyze(readPackage(fs::path(MW_GORM_FIXTURES_DIR) / "mistakes"),
              gormConfig(analysis::Config::Models::kAll));
  std::vector<std::string> extra;
  for (const std::string& d : out.diags) {
    if (d.find("model Config") != std::string::npos) extra.push_back(d);
  }
  EXPECT_EQ(extra, std::vector<std::string>{
                       "models.go:14:2: field Hosts of model Config has type "
                       "[]string, which GORM maps neither to a column nor to "
                       "a relation, so it fails to parse the model; give it a "
                       "serializer (gorm:\"serializer:json\"), a column "
                       "type, or gorm:\"-\""});
  out.diags.erase(std::remove(out.diags.begin(), out.diags.end(), extra[0]),
                  out.diags.end());
  expectWanted(out);
}

// Cases that show where the rules stop: commas GORM reads inside values,
// types we cannot see into, settings a plugin reads.
TEST(GormRules, Boundaries) {
  struct Case {
    std::string_view name, src;
  };
  const Case kCases[] = {
      {"commas inside values are GORM's own", R"(package m
type A struct {
	ID    uint    `gorm:"primaryKey"`
	Price float64 `gorm:"type:decimal(10,2);not null"`
	Code  string  `gorm:"index:idx_code,sort:desc,length:10;check:code <> '', code <> 'x'"`
	Tag   string  `gorm:"uniqueIndex:idx_tag,priority:2;default:'a,b'"`
	BID   uint
	B     B `gorm:"constraint:fk_a_b,OnUpdate:CASCADE,OnDelete:SET DEFAULT"`
}
type B struct{ ID uint }
)"},
      {"index options and constraint actions GORM does not know", R"(package m
type A struct {
	ID   uint   `gorm:"primaryKey"`
	Code string `gorm:"index:idx_code,uniqe"` // want "reads no index option \"uniqe\""
	Rank int    `gorm:"index:idx_rank,priority:high"` // want "cannot read \"high\" as the number priority takes"
	BID  uint
	B    B `gorm:"constraint:OnDelete:DROP,OnDel:CASCADE"` // want "\"DROP\" is no foreign key action" "reads only OnDelete and OnUpdate in a constraint and ignores \"OnDel:CASCADE\""
}
type B struct{ ID uint }
)"},
      {"settings that the field's type reads", R"(package m
import (
	"gorm.io/gorm/schema"
	"gorm.io/plugin/soft_delete"
)
type Stamp int64
func (Stamp) QueryClauses(f *schema.Field) []int { return nil }
type Plain int64
func (Plain) String() string { return "" }
type A struct {
	ID      uint                  `gorm:"primaryKey"`
	Deleted soft_delete.DeletedAt `gorm:"softDelete:flag"`
	Made    Stamp                 `gorm:"timeScale:ms"`
	Typo    soft_delete.DeletedAt `gorm:"uniqe"` // want 'GORM does not read the setting "uniqe"'
	Other   Plain                 `gorm:"timeScale:ms"` // want 'GORM does not read the setting "timeScale:ms"'
	Flag    int64                 `gorm:"softDelete:flag"` // want 'GORM does not read the setting "softDelete:flag"'
}
)"},
      {"types of other packages are not judged", R"(package m
import (
	"github.com/google/uuid"
	"github.com/lib/pq"
	"example.com/base"
)
type A struct {
	base.Model
	ID     uuid.UUID `gorm:"type:uuid;primaryKey"`
	Tags   pq.StringArray `gorm:"not null"`
	Owner  Owner
	Extras []Extra
	Config map[string]any `gorm:"serializer:json"`
}
type Owner struct{ ID uint }
type Extra struct{ ID uint }
)"},
      {"a struct we cannot see makes keys unknowable", R"(package m
import "example.com/base"
type A struct {
	ID uint `gorm:"primaryKey"`
	B  B
}
type B struct {
	base.WithKeys
	ID uint
}
)"},
      {"a foreign key of its own named type is not judged", R"(package m
type UserID uint
type User struct {
	ID    UserID `gorm:"primaryKey"`
	Posts []Post
}
type Post struct {
	ID     uint `gorm:"primaryKey"`
	UserID uint
}
)"},
      {"a declaration of two names is judged once, by its first", R"(package m
type A struct {
	ID   uint `gorm:"primaryKey"`
	L, R int  `gorm:"default:x"` // want "field L of model A: GORM cannot read the default \"x\" as int"
	P, Q *int `gorm:"not null"` // want "field P of model A is .int, which can be nil"
}
)"},
      {"commas GORM reads as part of a whole value", R"(package m
type A struct {
	ID    uint    `gorm:"primaryKey"`
	Name  string  `gorm:"type:varchar(100), character set utf8mb4"`
	Kind  string  `gorm:"type:enum('a,not null','b');not null"`
	Code  string  `gorm:"column:code,unique"` // want "takes \"code,unique\" as the column name.*write \"column:code;unique\""
	BID   uint
	B     B `gorm:"foreignKey:BID,references:ID"` // want "foreignKey:references:ID names no field"
}
type B struct{ ID uint }
)"},
      {"one mistake in a base reached along nested embeddings", R"(package m
type Tenant struct{ ID uint }
// A model, for its gorm tag, and embedded in four more.
type Keys struct {
	OwnerID, TenantID int64 // want "foreign key TenantID of model Keys is int64 but the key it references, Tenant.ID, is uint"
	Tenant   Tenant `gorm:"constraint:OnUpdate:SET NULL"` // want "field Tenant of model Keys: constraint OnUpdate:SET NULL, but the foreign key Keys.TenantID is int64"
}
type Base struct {
	ID uint
	Keys
}
type A struct {
	Base
	Name string `gorm:"size:10"`
}
type B struct {
	Base
	Title string `gorm:"size:10"`
}
type C struct {
	ID uint `gorm:"primaryKey"`
	Keys
}
)"},
      {"a field of a base that is no model, embedded twice", R"(package m
type Meta struct {
	Tags []string // want "field Tags of embedded struct Meta has type ..string"
}
type A struct {
	ID uint `gorm:"primaryKey"`
	Meta
}
type B struct {
	ID uint `gorm:"primaryKey"`
	Meta
}
)"},
      {"not null where GORM never writes NULL, and where it does", R"(package m
type S struct{ A, B string }
type A struct {
	ID  uint    `gorm:"primaryKey"`
	P   *S      `gorm:"NOT NULL;serializer:gob"`
	W   *int64  `gorm:"not null;serializer:unixtime"` // want "field W of model A is .int64, which can be nil"
	Q   *int    `gorm:"not null;default:0"`
	R   *int    `gorm:"not null;autoIncrement"` // want "field R of model A is .int, which can be nil"
	T   *string `gorm:"not null;default:NULL"`  // want "field T of model A is tagged both not null and default:null"
	U   *string `gorm:"not null;default:"`      // want "field U of model A is .string, which can be nil"
	V   string  `gorm:"default:null;uniqueIndex"`
}
)"},
      {"key types that differ", R"(package m
type User struct {
	ID    int64 `gorm:"primaryKey"`
	Posts []Post
}
type Post struct {
	ID     uint `gorm:"primaryKey"`
	UserID *uint // want "foreign key UserID of model Post is uint but the key it references, User.ID, is int64"
}
)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Outcome out = analyze({{"a.go", std::string(c.src)}},
                          gormConfig(analysis::Config::Models::kGorm));
    expectWanted(out);
  }
}

// A has-many chain T1 -> T2 -> ... -> Tn, each link keyed by PrevID; with
// `last_key` false the last model lacks its key, which the link before it
// needs.
std::string hasManyChain(int n, bool last_key) {
  std::string src = "package m\n";
  for (int i = 1; i <= n; ++i) {
    const std::string t = "T" + std::to_string(i);
    src += "type " + t + " struct {\n\tID uint\n";
    if (i < n || last_key) src += "\tPrevID uint\n";
    if (i < n) {
      src += "\tNext []T" + std::to_string(i + 1) +
             " `gorm:\"foreignKey:PrevID\"`";
      if (i == n - 1 && !last_key) src += " // want \"cannot pair foreignKey\"";
      src += "\n";
    }
    src += "}\n";
  }
  return src;
}

// Long model graphs are resolved to their end, whatever the model a walk
// starts from; what lies past the nesting of embedded structs we follow is
// unknown and gives no finding.
TEST(GormRules, LongChains) {
  // Item embeds E1, E1 embeds E2, ..., and the last one holds the key of
  // Owner.Items, deeper than embedded structs are followed. Declared from
  // the bottom up, so that every type's facts are known.
  std::string deep_key = R"(package m
type Owner struct {
	ID    uint `gorm:"primaryKey"`
	Items []Item
}
type E300 struct{ OwnerID uint }
)";
  for (int k = 299; k >= 1; --k) {
    deep_key += "type E" + std::to_string(k) + " struct{ E" +
                std::to_string(k + 1) + " }\n";
  }
  deep_key += "type Item struct {\n\tID uint\n\tE1\n}\n";
  struct Case {
    std::string name, src;
  };
  const Case kCases[] = {
      {"a valid chain of 10000 models", hasManyChain(10000, true)},
      {"a broken last link of 10000 models", hasManyChain(10000, false)},
      {"a valid chain just past 200 models", hasManyChain(203, true)},
      {"a key deeper than the embedded structs followed", deep_key},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Outcome out = analyze({{"a.go", c.src}},
                          gormConfig(analysis::Config::Models::kGorm), true);
    expectWanted(out);
  }
}

// The example module examples/gormshop under the configuration its
// modelwarden.toml asks for: its four mistakes, and nothing about its API
// types or its GORM conventions.
TEST(GormRules, ExampleModule) {
  const fs::path root =
      fs::path(MW_SOURCE_DIR_DEFAULT) / "examples" / "gormshop";
  const analysis::Config config = gormConfig(analysis::Config::Models::kGorm);
  EXPECT_EQ(analyze(readPackage(root / "api"), config).diags,
            std::vector<std::string>{});
  Outcome models = analyze(readPackage(root / "models"), config);
  std::sort(models.diags.begin(), models.diags.end());
  EXPECT_EQ(
      models.diags,
      (std::vector<std::string>{
          "order.go:11:2: field Notes of model Order has type []string, which "
          "GORM maps neither to a column nor to a relation, so it fails to "
          "parse the model; give it a serializer (gorm:\"serializer:json\"), "
          "a column type, or gorm:\"-\"",
          "user.go:12:2: field Orders of model User: constraint "
          "OnDelete:SET NULL, but the foreign key Order.UserID is uint and "
          "cannot hold NULL, so GORM reads the cleared key back as its zero "
          "value; make it a pointer or choose another action",
          "user.go:27:2: field Bio of model Profile is *string, which can be "
          "nil, but is tagged not null: GORM makes the column NOT NULL and "
          "saving a nil value fails; drop not null or the pointer",
          "user.go:8:2: field Email of model User: GORM splits settings at "
          "';', so it reads \"uniqueIndex,size:191\" as one unknown setting "
          "and applies none of it; write \"uniqueIndex;size:191\""}));
}

// A plugin's settings, listed in the configuration, are accepted.
TEST(GormRules, ExtraSettings) {
  const SourceFiles package = {{"a.go", R"(package m
type A struct {
	ID      uint `gorm:"primaryKey"`
	Deleted int64 `gorm:"softDelete:milli"`
}
)"}};
  analysis::Config config = gormConfig(analysis::Config::Models::kGorm);
  Outcome plain = analyze(package, config);
  ASSERT_EQ(plain.diags.size(), 1u);
  EXPECT_NE(
      plain.diags[0].find("does not read the setting \"softDelete:milli\""),
      std::string::npos)
      << plain.diags[0];
  config.settings = {"SOFTDELETE"};
  EXPECT_EQ(analyze(package, config).diags, std::vector<std::string>{});
  // A tag accepted under one configuration is judged afresh under the
  // next, on the same thread.
  config.settings.clear();
  EXPECT_EQ(analyze(package, config).diags, plain.diags);
}

}  // namespace
}  // namespace mw
