// ImportedTypes: a model's field types declared in other packages are read
// from those packages' files, through their own scope and imports; what
// cannot be read stays unknown; only the packages reached are read; passes
// on several threads share the registry.

#include "gormschema/importedTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "gofront/parser.h"
#include "gormschema/packageTypes.h"
#include "gormschema/schema.h"
#include "support/arena.h"
#include "tests/testing/tempDir.h"

namespace mw::gormschema {
namespace {

namespace ast = gofront::ast;

constexpr char kCommon[] = R"(package common

import "time"

type Base struct {
	ID        uint
	CreatedAt time.Time
}

// The same name as the model package's own Status, of another kind.
type Status string

type Holder struct {
	S Status
	T time.Time
}

type Alias = string

type Box[T any] struct{ V T }

func (b Base) Describe() string { return "base" }
)";

constexpr char kTypes[] = R"(package types

import "database/sql/driver"

type CSV []string

func (c CSV) Value() (driver.Value, error) { return nil, nil }
func (c *CSV) Scan(src any) error        { return nil }

type Kind int

func (Kind) GormDataType() string { return "int" }
)";

constexpr char kModel[] = R"(package app

import (
	c "example.com/m/common"
	"example.com/m/broken"
	"example.com/m/gone"
	"example.com/m/types"
	"example.com/m/unlisted"
	"time"
)

type Status int

type Model struct {
	A c.Base
	B c.Status
	C c.Holder
	D types.CSV
	E types.Kind
	F c.Alias
	G c.Box[int]
	H broken.T
	I gone.T
	J unlisted.T
	K *c.Base
	L time.Time
	M Status
}
)";

class ImportedTypesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    auto listed = [&](std::string path, std::string name,
                      std::vector<std::string> files) {
      ListedPackage pkg;
      pkg.path = std::move(path);
      pkg.name = std::move(name);
      pkg.files = std::move(files);
      return pkg;
    };
    std::vector<ListedPackage> packages;
    packages.push_back(listed("example.com/m/common", "common",
                              {dir_.Write("common.go", kCommon)}));
    packages.push_back(listed("example.com/m/types", "types",
                              {dir_.Write("types.go", kTypes)}));
    packages.push_back(listed("example.com/m/broken", "broken",
                              {dir_.Write("broken.go", "package broken\n"
                                                       "type T struct {\n")}));
    packages.push_back(
        listed("example.com/m/gone", "gone", {dir_.Path("missing.go")}));
    packages.push_back(listed("example.com/m/extra", "extra",
                              {dir_.Write("extra.go", "package extra\n")}));
    registry_.emplace(std::move(packages), fset_);
    model_ = gofront::ParseFile(fset_, arena_, "app.go", kModel, nullptr);
    ASSERT_NE(model_, nullptr);
  }

  // The type of field `name` of Model, resolved by a package of its own.
  TypeInfo field(const GormPackage& pkg, std::string_view name) const {
    const StructSource* model = pkg.Struct("Model");
    for (const ast::Field* f : model->type->fields->list) {
      if (f->names.front()->name() == name) {
        return pkg.Resolve(TypeRef{f->type, model_});
      }
    }
    ADD_FAILURE() << "no field " << name;
    return TypeInfo{};
  }

  testing::TempDir dir_;
  gofront::FileSet fset_;
  Arena arena_;
  std::optional<ImportedTypes> registry_;
  const ast::File* model_ = nullptr;
};

TEST_F(ImportedTypesTest, ResolvesThroughTheDeclaringPackage) {
  const ast::File* files[] = {model_};
  const GormPackage pkg(files, {}, &*registry_);
  EXPECT_EQ(registry_->ReadCount(), 0u);  // nothing read before it is asked

  struct Case {
    std::string_view field;
    GoKind kind;
    Tri valuer;
    Tri gorm_data_type;
    std::string_view package_path;
  };
  const Case cases[] = {
      {"A", GoKind::kStruct, Tri::kNo, Tri::kNo, "example.com/m/common"},
      // Status of common is a string, whatever the model's package calls
      // Status.
      {"B", GoKind::kString, Tri::kNo, Tri::kNo, "example.com/m/common"},
      {"D", GoKind::kSlice, Tri::kYes, Tri::kNo, "example.com/m/types"},
      {"E", GoKind::kInt, Tri::kNo, Tri::kYes, "example.com/m/types"},
      {"K", GoKind::kStruct, Tri::kNo, Tri::kNo, "example.com/m/common"},
      // Known types stay what they were.
      {"L", GoKind::kStruct, Tri::kNo, Tri::kNo, "time"},
      {"M", GoKind::kInt, Tri::kNo, Tri::kNo, ""},
      // What syntax cannot settle, and packages that cannot be read.
      {"F", GoKind::kUnknown, Tri::kUnknown, Tri::kUnknown, ""},
      {"G", GoKind::kUnknown, Tri::kUnknown, Tri::kUnknown, ""},
      {"H", GoKind::kUnknown, Tri::kUnknown, Tri::kUnknown, ""},
      {"I", GoKind::kUnknown, Tri::kUnknown, Tri::kUnknown, ""},
      {"J", GoKind::kUnknown, Tri::kUnknown, Tri::kUnknown, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    const TypeInfo info = field(pkg, c.field);
    EXPECT_EQ(info.kind, c.kind);
    EXPECT_EQ(info.valuer, c.valuer);
    EXPECT_EQ(info.gorm_data_type, c.gorm_data_type);
    EXPECT_EQ(info.package_path, c.package_path);
  }
  // common and types; neither the broken ones nor extra, never reached.
  EXPECT_EQ(registry_->ReadCount(), 2u);

  // A struct of another package: its fields resolve in its own file, and
  // its methods are not looked up in the model's package.
  const TypeInfo holder = field(pkg, "C");
  ASSERT_EQ(holder.kind, GoKind::kStruct);
  EXPECT_EQ(holder.source.spec, nullptr);
  EXPECT_EQ(holder.source.package_path, "example.com/m/common");
  ASSERT_NE(holder.source.file, model_);
  const ast::FieldList* fields = holder.source.type->fields;
  EXPECT_EQ(pkg.Resolve(TypeRef{fields->list[0]->type, holder.source.file})
                .kind,
            GoKind::kString);
  EXPECT_EQ(pkg.Resolve(TypeRef{fields->list[1]->type, holder.source.file})
                .known,
            KnownType::kTime);

  // reflect's spelling names the package by its clause, not the local name.
  const StructSource* model = pkg.Struct("Model");
  EXPECT_EQ(pkg.TypeString(TypeRef{model->type->fields->list[0]->type, model_}),
            "common.Base");
  EXPECT_EQ(pkg.TypeString(TypeRef{fields->list[0]->type, holder.source.file}),
            "common.Status");
}

TEST_F(ImportedTypesTest, WithoutTheRegistryOtherPackagesStayUnknown) {
  const ast::File* files[] = {model_};
  const GormPackage pkg(files);
  for (std::string_view name : {"A", "B", "D", "E"}) {
    EXPECT_EQ(field(pkg, name).kind, GoKind::kUnknown) << name;
  }
  EXPECT_EQ(field(pkg, "L").known, KnownType::kTime);
  EXPECT_EQ(registry_->ReadCount(), 0u);
}

TEST_F(ImportedTypesTest, PassesOnSeveralThreadsShareThePackages) {
  constexpr int kThreads = 4;
  std::vector<std::vector<GoKind>> kinds(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const ast::File* files[] = {model_};
      const GormPackage pkg(files, {}, &*registry_);
      for (std::string_view name : {"A", "B", "C", "D", "E", "K", "H"}) {
        kinds[t].push_back(field(pkg, name).kind);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  const std::vector<GoKind> want = {GoKind::kStruct, GoKind::kString,
                                    GoKind::kStruct, GoKind::kSlice,
                                    GoKind::kInt,    GoKind::kStruct,
                                    GoKind::kUnknown};
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(kinds[t], want) << t;
  EXPECT_EQ(registry_->ReadCount(), 2u);  // each package read once
}

// Relations across packages: a checking parser resolves the relations of
// this package's models and of the models they lead to, but keeps a model
// that only another package's model leads to with its fields; it resolves
// that one too once one of the package's own models reaches it.
constexpr char kShop[] = R"(package shop

import "example.com/m/crm"

type Customer struct {
	ID        uint
	AccountID uint
	Account   crm.Account
}
)";

constexpr char kCrm[] = R"(package crm

type Account struct {
	ID       uint
	RegionID uint
	Region   Region
}

type Region struct {
	ID uint
}
)";

constexpr char kOrders[] = R"(package app

import (
	"example.com/m/crm"
	"example.com/m/shop"
)

type Order struct {
	ID         uint
	CustomerID uint
	Customer   shop.Customer
}

type Invoice struct {
	ID        uint
	AccountID uint
	Account   crm.Account
}
)";

TEST(ImportedSchemas, FarModelsKeepTheirFieldsUntilReached) {
  testing::TempDir dir;
  ASSERT_TRUE(dir.ok());
  std::vector<ListedPackage> packages(2);
  packages[0].path = "example.com/m/shop";
  packages[0].name = "shop";
  packages[0].files = {dir.Write("shop.go", kShop)};
  packages[1].path = "example.com/m/crm";
  packages[1].name = "crm";
  packages[1].files = {dir.Write("crm.go", kCrm)};
  gofront::FileSet fset;
  Arena arena;
  const ImportedTypes registry(std::move(packages), fset);
  const ast::File* app =
      gofront::ParseFile(fset, arena, "app.go", kOrders, nullptr);
  ASSERT_NE(app, nullptr);
  const ast::File* files[] = {app};
  const GormPackage pkg(files, {}, &registry);

  auto relatedOf = [](const GormSchema& s, std::string_view field) {
    for (const GormRelation* rel : s.relations) {
      if (rel->field->name == field) return rel->field_schema;
    }
    return static_cast<GormSchema*>(nullptr);
  };
  for (const GormSchemaParser::Mode mode :
       {GormSchemaParser::Mode::kCheck, GormSchemaParser::Mode::kExact}) {
    const bool check = mode == GormSchemaParser::Mode::kCheck;
    SCOPED_TRACE(check ? "check" : "exact");
    GormSchemaParser parser(pkg, mode);
    const GormSchema* order = parser.Parse(*pkg.Struct("Order"));
    const GormSchema* customer = relatedOf(*order, "Customer");
    ASSERT_NE(customer, nullptr);
    const GormSchema* account = relatedOf(*customer, "Account");
    ASSERT_NE(account, nullptr);
    ASSERT_EQ(account->fields.size(), 3u);
    // Only an exact parse, which follows GORM to the end, goes further.
    EXPECT_EQ(relatedOf(*account, "Region") != nullptr, !check);

    // Invoice leads to Account itself: now its relations count.
    const GormSchema* invoice = parser.Parse(*pkg.Struct("Invoice"));
    EXPECT_EQ(relatedOf(*invoice, "Account"), account);
    const GormSchema* region = relatedOf(*account, "Region");
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(account->relations.size(), 1u);
    EXPECT_TRUE(account->faults.empty());
    EXPECT_EQ(region->fields.size(), 1u);
  }
}

}  // namespace
}  // namespace mw::gormschema
