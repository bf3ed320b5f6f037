/*
 * Answers questions about Go types from syntax trees alone: a type's kind, its struct declaration,
 * the methods GORM looks for, its table name and its printed form. The constructor indexes
 * top-level types, then their methods, then types declared in functions, and the queries read
 * those indexes. Resolution goes from an expression to a name, to its declaration and to its
 * embedded fields, which are resolved in turn. A type expression travels with the file it is
 * written in, because that file's imports and package decide what its names mean; another
 * package's file is handed to that package's object. What the syntax cannot settle is reported as
 * unknown, and caches filled by const methods are guarded by a mutex when the object is shared.
 */
#include "gormschema/packageTypes.h"

#include <utf8proc.h>

#include <array>
#include <cstring>
#include <unordered_set>

#include "gofront/exprString.h"
#include "gofront/parser.h"
#include "gofront/sourceFile.h"
#include "gofront/walk.h"
#include "support/arena.h"
#include "support/goUnquote.h"
#include "support/utf8.h"

namespace mw::gormschema {
namespace {

namespace ast = gofront::ast;

// Ends recursion on types that contain themselves. Each embedded level costs three steps
// (resolveNamed, methodFacts, resolve), so a type embedding itself is resolved at depths 0, 3, ...
// 30 and reported unknown at 33.
constexpr int kMaxDepth = 32;

constexpr char kGormPath[] = "gorm.io/gorm";

// gorm.Model as gorm.io/gorm v1.31 declares it. Its fields are read like a
// package's own; names in it resolve in gorm.io/gorm.
constexpr char kGormModelSource[] = R"(package gorm

import "time"

type Model struct {
	ID        uint `gorm:"primarykey"`
	CreatedAt time.Time
	UpdatedAt time.Time
	DeletedAt DeletedAt `gorm:"index"`
}
)";

// Holds the parsed declaration together with the arena and the text its tree depends on, so they
// live equally long. The address of `file` also serves as a mark: code elsewhere compares a file
// with it to learn that names are to be read as gorm's own.
struct GormModelFile {
  gofront::FileSet fset;
  Arena arena;
  gofront::SourceFile source{"gorm.io/gorm/model.go", kGormModelSource};
  const ast::File* file = nullptr;
  StructSource model;

  GormModelFile() {
    file =
        gofront::ParseFile(fset, arena, source.path(), source.text(), nullptr);
    // The source above declares exactly one type, so the first specification is Model.
    const ast::TypeSpec* spec = file->type_specs.front();
    model.name = "Model";
    model.key = spec;
    model.type = ast::As<ast::StructType>(spec->type);
    model.file = file;
    model.package_path = kGormPath;
  }
};

const GormModelFile& gormModel() {
  static const GormModelFile kModel;
  return kModel;
}

// The default local name of an import path we know.
std::string_view knownPackageName(std::string_view path) {
  // These paths, the list in importsOf and the branches of resolveKnown belong together: a path
  // missing from one of them is not recognised there. The empty result means a package that is not
  // built in.
  if (path == "time") return "time";
  if (path == "database/sql") return "sql";
  if (path == kGormPath) return "gorm";
  if (path == "encoding/json") return "json";
  return {};
}

// Starts from a definite "no" for all three method facts, which suits types without methods;
// callers change what differs.
TypeInfo basic(GoKind kind) {
  TypeInfo info;
  info.kind = kind;
  info.valuer = Tri::kNo;
  info.gorm_data_type = Tri::kNo;
  info.serializer = Tri::kNo;
  return info;
}

// The predeclared type `name`, or kind kUnknown.
TypeInfo predeclared(std::string_view name) {
  struct Entry {
    std::string_view name;
    GoKind kind;
  };
  // Sizes are dropped here: int8 and int64 share a kind, and only the name still tells them apart.
  static constexpr Entry kTypes[] = {
      {"bool", GoKind::kBool},
      {"string", GoKind::kString},
      {"int", GoKind::kInt},
      {"int8", GoKind::kInt},
      {"int16", GoKind::kInt},
      {"int32", GoKind::kInt},
      {"int64", GoKind::kInt},
      {"rune", GoKind::kInt},
      {"uint", GoKind::kUint},
      {"uint8", GoKind::kUint},
      {"uint16", GoKind::kUint},
      {"uint32", GoKind::kUint},
      {"uint64", GoKind::kUint},
      {"byte", GoKind::kUint},
      {"uintptr", GoKind::kUintptr},
      {"float32", GoKind::kFloat},
      {"float64", GoKind::kFloat},
      {"complex64", GoKind::kComplex},
      {"complex128", GoKind::kComplex},
      {"error", GoKind::kInterface},
      {"any", GoKind::kInterface},
  };
  for (const Entry& e : kTypes) {
    if (e.name == name) {
      TypeInfo info = basic(e.kind);
      info.name = e.name;
      return info;
    }
  }
  return TypeInfo{};
}

const ast::Expr* stripParens(const ast::Expr* e) {
  while (const auto* p = ast::As<ast::ParenExpr>(e)) e = p->x;
  return e;
}

// The name of the type a method's receiver is written with (T, *T, T[P]).
std::string_view receiverBase(const ast::FuncDecl& fn) {
  // A plain function gives the empty name, which no declared type has, so the constructor passes
  // over it.
  if (fn.recv == nullptr || fn.recv->list.size() != 1) return {};
  const ast::Expr* e = stripParens(fn.recv->list[0]->type);
  if (const auto* star = ast::As<ast::StarExpr>(e)) e = stripParens(star->x);
  if (const auto* idx = ast::As<ast::IndexExpr>(e)) e = idx->x;
  if (const auto* idx = ast::As<ast::IndexListExpr>(e)) e = idx->x;
  const auto* id = ast::As<ast::Ident>(e);
  return id != nullptr ? id->name() : std::string_view();
}

int countFields(const ast::FieldList* list) {
  return list == nullptr ? 0 : list->NumFields();
}

// The string a `return "x"` body gives, when the body is exactly that.
std::optional<std::string> literalReturn(const ast::FuncDecl& fn) {
  // A function whose body was not parsed gives no answer either, which TableName turns into the
  // unknown name.
  if (fn.body == nullptr || fn.body->list.size() != 1) return std::nullopt;
  const auto* ret = ast::As<ast::ReturnStmt>(fn.body->list[0]);
  if (ret == nullptr || ret->results.size() != 1) return std::nullopt;
  const auto* lit = ast::As<ast::BasicLit>(ret->results[0]);
  if (lit == nullptr || lit->kind != gofront::TokenKind::kString) {
    return std::nullopt;
  }
  const std::string_view v = lit->value();
  // A raw string has no escapes; Go drops carriage returns from its value.
  if (!v.empty() && v.front() == '`') {
    std::string out;
    for (char c : v.substr(1, v.size() - 2)) {
      if (c != '\r') out.push_back(c);
    }
    return out;
  }
  return UnquoteInterpreted(v);
}

}  // namespace

// TableName returns the address of this when a method exists but its result cannot be read from
// the source. That is different from nullptr, which says that no such method was found.
const std::string GormPackage::kUnknownTableName = "\x01unknown";

bool IsExportedName(std::string_view name) {
  if (name.empty()) return false;
  const auto c = static_cast<unsigned char>(name[0]);
  // Only ASCII is decided here. Beyond it Go asks for the Unicode class of upper-case letters, so
  // a title-case letter does not export a name.
  if (c < 0x80) return c >= 'A' && c <= 'Z';
  const DecodedRune d = DecodeRune(name);
  return utf8proc_category(static_cast<utf8proc_int32_t>(d.rune)) ==
         UTF8PROC_CATEGORY_LU;
}

// `bodies` runs parallel to `files`: entry i is the same file parsed with function bodies, and a
// missing or null entry means there is none. The passes depend on their order, since methods are
// attached to types that must already be in `named_`.
GormPackage::GormPackage(std::span<const ast::File* const> files,
                         std::span<const ast::File* const> bodies,
                         const ImportedPackageTypes* imported,
                         std::string_view path, bool shared)
    : files_(files), bodies_(bodies), imported_(imported), path_(path) {
  // Without sharing there is no mutex, and cacheLock hands out locks that hold nothing.
  if (shared) cache_mu_ = std::make_unique<std::mutex>();
  // Needed only when other packages can be reached, to tell their files from this package's. The
  // trees with bodies count as own files too, because an expression may come from either tree.
  if (imported_ != nullptr) {
    own_files_.insert(files.begin(), files.end());
    for (const ast::File* body : bodies) {
      if (body != nullptr) own_files_.insert(body);
    }
  }
  for (const ast::File* file : files) {
    if (package_name_.empty() && file->name != nullptr) {
      package_name_ = file->name->name();
    }
    for (const ast::Decl* decl : file->decls) {
      if (const auto* gen = ast::As<ast::GenDecl>(decl)) {
        if (gen->tok != gofront::TokenKind::kType) continue;
        for (const ast::Spec* s : gen->specs) {
          const auto* spec = ast::As<ast::TypeSpec>(s);
          if (spec == nullptr || spec->name == nullptr) continue;
          const std::string_view name = spec->name->name();
          // The first declaration of a name wins and a repeated one is skipped whole, so it does
          // not enter `structs_` either. The blank name declares nothing that could be looked up.
          if (name == "_" ||
              !named_.try_emplace(name, Named{spec, file, {}, {}}).second) {
            continue;
          }
          const auto* st = ast::As<ast::StructType>(spec->type);
          // Only plain struct declarations are listed: no generic types, no aliases, and no types
          // defined by way of another name, such as `type A B`.
          if (st != nullptr && spec->type_params == nullptr &&
              spec->assign == gofront::kNoPos) {
            // The size before the push is the index of the element about to be added.
            struct_index_[name] = structs_.size();
            structs_.push_back(StructSource{name, spec, st, file, spec, {}});
          }
        }
      }
    }
  }
  // Methods may be declared before their type, in any file.
  for (const ast::File* file : files) {
    for (const ast::Decl* decl : file->decls) {
      const auto* fn = ast::As<ast::FuncDecl>(decl);
      if (fn == nullptr || fn->name == nullptr) continue;
      const std::string_view base = receiverBase(*fn);
      auto it = named_.find(base);
      if (it == named_.end()) continue;
      // Only the counts of parameters and results are kept beside the declaration; later checks of
      // a signature compare those counts and not the types.
      it->second.methods.push_back(Method{fn->name->name(),
                                          countFields(fn->type->params),
                                          countFields(fn->type->results), fn});
    }
  }
  for (size_t i = 0; i < files.size(); ++i) {
    addLocals(*files[i], i < bodies.size() ? bodies[i] : nullptr);
  }
}

// Records the types declared inside functions with the range of positions they are visible in. The
// range is exact when the tree with bodies is at hand, and otherwise stretches to the next
// top-level declaration.
void GormPackage::addLocals(const ast::File& file, const ast::File* body) {
  std::unordered_set<const ast::TypeSpec*> top_level;
  for (const ast::Decl* decl : file.decls) {
    const auto* gen = ast::As<ast::GenDecl>(decl);
    if (gen == nullptr || gen->tok != gofront::TokenKind::kType) continue;
    for (const ast::Spec* s : gen->specs) {
      if (const auto* spec = ast::As<ast::TypeSpec>(s)) {
        top_level.insert(spec);
      }
    }
  }
  // `type_specs` holds local and top-level types alike, so equal counts leave nothing to record.
  if (top_level.size() == file.type_specs.size()) return;  // none local
  // With the bodies: each type declared in a block is visible to the end of
  // that block. The body's specifications are the file's, one for one.
  if (body != nullptr && body->type_specs.size() == file.type_specs.size()) {
    // Both trees stand at the same positions, which pairs their specifications. The one recorded
    // is the file's own, so that comparing specification pointers works outside the tree with
    // bodies.
    std::unordered_map<gofront::Pos, const ast::TypeSpec*> by_pos;
    for (const ast::TypeSpec* spec : file.type_specs) {
      by_pos.emplace(spec->Pos(), spec);
    }
    // Handles only the statements directly in the list; nested blocks are visited by the walk and
    // bring their own, narrower end.
    auto declare = [&](std::span<ast::Stmt* const> list, gofront::Pos end) {
      for (const ast::Stmt* stmt : list) {
        const auto* ds = ast::As<ast::DeclStmt>(stmt);
        const auto* gen = ds != nullptr ? ast::As<ast::GenDecl>(ds->decl)
                                        : nullptr;
        if (gen == nullptr || gen->tok != gofront::TokenKind::kType) continue;
        for (const ast::Spec* s : gen->specs) {
          const auto* spec = ast::As<ast::TypeSpec>(s);
          if (spec == nullptr) continue;
          auto it = by_pos.find(spec->Pos());
          if (it != by_pos.end()) addLocal(*it->second, file, end);
        }
      }
    };
    gofront::Walk(body, [&](const ast::Node* node) {
      if (const auto* block = ast::As<ast::BlockStmt>(node)) {
        declare(block->list, block->End());
      } else if (const auto* clause = ast::As<ast::CaseClause>(node)) {
        // A case clause is a scope of its own, though no block statement surrounds its statements.
        declare(clause->body, clause->End());
      } else if (const auto* comm = ast::As<ast::CommClause>(node)) {
        declare(comm->body, comm->End());
      }
      return true;
    });
    return;
  }
  // Without them: to the end of the top-level declaration that holds it,
  // which ends before the next one begins.
  size_t next = 0;
  // `next` only moves forward, so the specifications must come in source order. With declarations
  // at 10, 200 and 500, a local type at 250 is visible up to 500; one in the last declaration is
  // visible to the end of the file.
  for (const ast::TypeSpec* spec : file.type_specs) {
    if (top_level.contains(spec)) continue;
    while (next < file.decls.size() && file.decls[next]->Pos() <= spec->Pos()) {
      ++next;
    }
    addLocal(*spec, file,
             next < file.decls.size() ? file.decls[next]->Pos()
                                      : file.file_end);
  }
}

void GormPackage::addLocal(const ast::TypeSpec& spec, const ast::File& file,
                           gofront::Pos end) {
  if (spec.name == nullptr || spec.name->name() == "_") return;
  // The map holds an index, taken before the push, and several entries may share a name.
  locals_by_name_.emplace(spec.name->name(), locals_.size());
  // Visibility begins at the type's own name, so its declaration can refer to itself. The final
  // `true` marks the type as local, which resolveNamed reads.
  locals_.push_back(
      Local{spec.name->Pos(), end, Named{&spec, &file, {}, {}, true}});
}

// Finds what an identifier means at its position. With one T visible from 100 to 900 and another
// from 300 to 500, a use at 400 gets the inner one and a use at 600 the outer. Top-level types
// come last, as Go's scoping has it.
const GormPackage::Named* GormPackage::lookup(const ast::Ident& id) const {
  const std::string_view name = id.name();
  if (!locals_.empty()) {
    const Named* best = nullptr;
    gofront::Pos best_begin = gofront::kNoPos;
    const gofront::Pos at = id.Pos();
    auto [first, last] = locals_by_name_.equal_range(name);
    for (auto it = first; it != last; ++it) {
      const Local& l = locals_[it->second];
      // The innermost scope that holds `at` begins last.
      if (l.begin <= at && at < l.end &&
          (best == nullptr || l.begin > best_begin)) {
        best = &l.named;
        best_begin = l.begin;
      }
    }
    if (best != nullptr) return best;
  }
  auto it = named_.find(name);
  return it != named_.end() ? &it->second : nullptr;
}

const ast::TypeSpec* GormPackage::TypeDeclaration(const ast::Ident& name) const {
  const Named* named = lookup(name);
  // Null for predeclared names and for names this package does not declare.
  return named != nullptr ? named->spec : nullptr;
}

// The mutex is not recursive, so a caller must not hold this lock while calling anything that
// resolves types or reads imports, since those take it again.
std::unique_lock<std::mutex> GormPackage::cacheLock() const {
  return cache_mu_ != nullptr ? std::unique_lock<std::mutex>(*cache_mu_)
                              : std::unique_lock<std::mutex>();
}

const GormPackage::Imports& GormPackage::importsOf(
    const ast::File* file) const {
  {
    // Released before the table is built, so two threads may build it for the same file; the
    // emplace at the end keeps the first and both get that one.
    auto lock = cacheLock();
    auto it = imports_.find(file);
    if (it != imports_.end()) return it->second;
  }
  Imports imports;
  for (const ast::ImportSpec* spec : file->imports) {
    const std::optional<std::string> path =
        UnquoteInterpreted(spec->path->value());
    // Set to one of the constants below and not to `path`, which is gone after this round of the
    // loop while the view is stored.
    std::string_view known;
    if (path.has_value()) {
      for (std::string_view p :
           {std::string_view("time"), std::string_view("database/sql"),
            std::string_view(kGormPath), std::string_view("encoding/json")}) {
        if (*path == p) known = p;
      }
    }
    // A dot import has no local name, so it is kept apart; resolve consults the known ones for
    // exported names the package does not declare itself.
    if (spec->name != nullptr && spec->name->name() == ".") {
      if (known.empty()) {
        imports.dot_unknown = true;
      } else {
        imports.dot_known.push_back(known);
      }
      continue;
    }
    if (known.empty()) {
      // Without access to other packages the import is left out, and types written with its name
      // resolve to unknown.
      if (imported_ == nullptr || !path.has_value()) continue;
      // Without a name of its own an import is named by the package clause
      // of the package it imports.
      const std::string_view local = spec->name != nullptr
                                         ? spec->name->name()
                                         : imported_->PackageName(*path);
      // A blank import gives the file no name to use, and an empty one means the package's name
      // could not be found.
      if (!local.empty() && local != "_") {
        imports.others.emplace_back(local, *path);
      }
      continue;
    }
    const std::string_view local =
        spec->name != nullptr ? spec->name->name() : knownPackageName(known);
    // A blank import is kept here under "_", so ImportsGorm still counts it.
    imports.known.emplace_back(local, known);
  }
  // The map is a cache of the files' own facts; its entries never move.
  auto lock = cacheLock();
  auto& self = const_cast<GormPackage&>(*this);
  return self.imports_.emplace(file, std::move(imports)).first->second;
}

// Gives the package whose scope must be used for `file`, or null when this object should carry on
// itself: for its own files, for the built-in gorm.Model source, and when other packages cannot be
// reached.
const GormPackage* GormPackage::ownerOf(const ast::File* file) const {
  if (imported_ == nullptr || file == nullptr || file == gormModel().file ||
      own_files_.contains(file)) {
    return nullptr;
  }
  return imported_->Owner(file);
}

const GormPackage* GormPackage::importedPackage(const ast::File* file,
                                                std::string_view local) const {
  if (imported_ == nullptr) return nullptr;
  // `local` is the name used in that file, so the same package may go by different names in two
  // files.
  for (const auto& [name, path] : importsOf(file).others) {
    if (name == local) return imported_->Imported(path);
  }
  return nullptr;
}

// The way in for other packages. They can name only exported top-level types, so types declared in
// functions are not considered.
TypeInfo GormPackage::resolveExported(std::string_view name, int depth) const {
  if (!IsExportedName(name)) return TypeInfo{};
  auto it = named_.find(name);
  return it != named_.end() ? resolveCached(it->second, depth) : TypeInfo{};
}

TypeInfo GormPackage::resolveCached(const Named& named, int depth) const {
  // A named type's facts do not depend on where it is used.
  {
    auto lock = cacheLock();
    if (named.resolved.has_value()) return *named.resolved;
  }
  // Runs without the lock because resolving embedded and underlying types comes back to this
  // method. Threads may do the same work twice, but the first result stored stays.
  TypeInfo info = resolveNamed(named, depth + 1);
  auto lock = cacheLock();
  // A type that refers to itself may have been cached on the way.
  if (!named.resolved.has_value()) named.resolved = info;
  return info;
}

std::string_view GormPackage::importedPath(const ast::File* file,
                                           std::string_view local) const {
  // Covers only the packages whose types are built in; callers try importedPackage when this is
  // empty.
  for (const auto& [name, path] : importsOf(file).known) {
    if (name == local) return path;
  }
  return {};
}

// Describes types of the built-in packages from fixed facts, without reading their source. A name
// not listed leaves the kind unknown, even in a known package.
TypeInfo GormPackage::resolveKnown(std::string_view path,
                                   std::string_view name) const {
  TypeInfo info;
  // The sql.Null* types and gorm.DeletedAt: structs whose Value GORM reads.
  auto valuer = [](KnownType known) {
    TypeInfo t = basic(GoKind::kStruct);
    t.valuer = Tri::kYes;
    t.known = known;
    return t;
  };
  if (path == "time") {
    if (name == "Time") {
      // A struct without exported fields, as a schema.
      static constexpr int kTimeKey = 0;
      // The key is the address of a static and marks time.Time as a struct with a schema identity.
      // resolveNamed relies on it to tell this type from the sql.Null* types, which have no key.
      // There is no declaration to point to, so type and file stay null.
      info = basic(GoKind::kStruct);
      info.known = KnownType::kTime;
      info.time_like = true;
      info.source =
          StructSource{"Time", &kTimeKey, nullptr, nullptr, nullptr, "time"};
    } else if (name == "Duration") {
      info = basic(GoKind::kInt);
      info.known = KnownType::kDuration;
    }
  } else if (path == "database/sql") {
    static constexpr std::pair<std::string_view, KnownType> kNulls[] = {
        {"NullString", KnownType::kNullString},
        {"NullInt64", KnownType::kNullInt64},
        {"NullInt32", KnownType::kNullInt32},
        {"NullInt16", KnownType::kNullInt16},
        {"NullByte", KnownType::kNullByte},
        {"NullFloat64", KnownType::kNullFloat64},
        {"NullBool", KnownType::kNullBool},
        {"NullTime", KnownType::kNullTime},
    };
    for (const auto& [n, k] : kNulls) {
      if (n == name) info = valuer(k);
    }
    if (name == "RawBytes") {
      // No element type is given; Element takes a slice without one to be bytes.
      info = basic(GoKind::kSlice);
      info.known = KnownType::kRawBytes;
    }
  } else if (path == kGormPath) {
    if (name == "Model") {
      info = basic(GoKind::kStruct);
      info.known = KnownType::kGormModel;
      // The only built-in type here with fields to read, taken from the parsed source above.
      info.source = gormModel().model;
    } else if (name == "DeletedAt") {
      info = valuer(KnownType::kGormDeletedAt);
    }
  } else if (path == "encoding/json") {
    if (name == "RawMessage") {
      info = basic(GoKind::kSlice);
      info.known = KnownType::kRawMessage;
    } else if (name == "Number") {
      info = basic(GoKind::kString);
    }
  }
  if (info.kind != GoKind::kUnknown) {
    info.named = true;
    info.name = name;
    info.package_path = path;
  }
  return info;
}

TypeInfo GormPackage::Resolve(TypeRef ref) const { return resolve(ref, 0); }

// Works out what a type expression stands for within its file. Pointers are dropped at every
// level, so T, *T and **T give the same answer; a caller who needs the difference asks IsPointer.
// Null expressions and too deep a nesting give an unknown type.
TypeInfo GormPackage::resolve(TypeRef ref, int depth) const {
  if (depth > kMaxDepth || ref.expr == nullptr) return TypeInfo{};
  if (imported_ != nullptr && ref.file != nullptr &&
      ref.file != gormModel().file && !own_files_.contains(ref.file)) {
    // Written in another package's file: resolved through its scope.
    const GormPackage* owner = imported_->Owner(ref.file);
    // Handing the reference back to this same object would repeat the call without end, as the
    // depth does not grow here.
    return owner != nullptr && owner != this ? owner->resolve(ref, depth)
                                             : TypeInfo{};
  }
  const ast::Expr* e = stripParens(ref.expr);
  while (const auto* star = ast::As<ast::StarExpr>(e)) e = stripParens(star->x);

  if (const auto* id = ast::As<ast::Ident>(e)) {
    const std::string_view name = id->name();
    // Inside gorm.Model, DeletedAt is gorm's type and `uint` is predeclared; the checked package's
    // own declarations must not answer for either.
    if (ref.file == gormModel().file) {
      TypeInfo known = resolveKnown(kGormPath, name);
      return known.kind != GoKind::kUnknown ? known : predeclared(name);
    }
    // Comes before dot imports and predeclared names, because a declaration in the package hides
    // both.
    if (const Named* found = lookup(*id)) return resolveCached(*found, depth);
    if (IsExportedName(name)) {
      const Imports& imports = importsOf(ref.file);
      for (std::string_view path : imports.dot_known) {
        TypeInfo known = resolveKnown(path, name);
        if (known.kind != GoKind::kUnknown) return known;
      }
      // An exported name that is neither declared nor found through a dot import cannot be
      // predeclared, except by mistake, so the search ends here.
      return TypeInfo{};
    }
    return predeclared(name);
  }
  if (const auto* sel = ast::As<ast::SelectorExpr>(e)) {
    const auto* pkg = ast::As<ast::Ident>(sel->x);
    if (pkg == nullptr) return TypeInfo{};
    // Built-in packages go first: their types come from resolveKnown even when the package itself
    // could be looked up.
    const std::string_view path = importedPath(ref.file, pkg->name());
    if (!path.empty()) return resolveKnown(path, sel->sel->name());
    if (const GormPackage* other = importedPackage(ref.file, pkg->name())) {
      return other->resolveExported(sel->sel->name(), depth + 1);
    }
    return TypeInfo{};
  }
  if (const auto* arr = ast::As<ast::ArrayType>(e)) {
    TypeInfo info =
        basic(arr->len == nullptr ? GoKind::kSlice : GoKind::kArray);
    // The element is only referred to, with its file, and is resolved when Element asks. That
    // keeps a type such as `type T []T` from recursing here.
    info.elem = TypeRef{arr->elt, ref.file};
    return info;
  }
  if (const auto* map = ast::As<ast::MapType>(e)) {
    TypeInfo info = basic(GoKind::kMap);
    // Only the value type is kept; the key plays no part in the result.
    info.elem = TypeRef{map->value, ref.file};
    return info;
  }
  if (ast::As<ast::FuncType>(e) != nullptr) return basic(GoKind::kFunc);
  if (ast::As<ast::ChanType>(e) != nullptr) return basic(GoKind::kChan);
  if (ast::As<ast::InterfaceType>(e) != nullptr) {
    return basic(GoKind::kInterface);
  }
  if (const auto* st = ast::As<ast::StructType>(e)) {
    TypeInfo info = basic(GoKind::kStruct);
    // An unnamed struct has no specification, so its type node serves as its identity. It declares
    // no methods, but embedded fields may still bring some.
    info.source = StructSource{"", st, st, ref.file, nullptr, {}};
    methodFacts(nullptr, st, ref.file, &info, depth + 1);
    return info;
  }
  // Generic instantiations and anything else.
  return TypeInfo{};
}

TypeInfo GormPackage::resolveNamed(const Named& named, int depth) const {
  const ast::TypeSpec* spec = named.spec;
  // Aliases and generic types need type information we do not have.
  if (spec->assign != gofront::kNoPos || spec->type_params != nullptr) {
    return TypeInfo{};
  }
  const ast::Expr* underlying = stripParens(spec->type);
  // resolve would drop the star and answer with the facts of the type pointed to, so a defined
  // pointer type is reported unknown.
  if (ast::As<ast::StarExpr>(underlying) != nullptr) return TypeInfo{};
  TypeInfo info;
  const ast::StructType* st = ast::As<ast::StructType>(underlying);
  const ast::File* st_file = named.file;
  if (st != nullptr) {
    // Not sent through resolve, which would work out the promoted methods that are determined
    // again at the end.
    info = basic(GoKind::kStruct);
  } else {
    // A defined type takes its underlying type's kind and structure, but
    // none of its methods.
    info = resolve(TypeRef{underlying, named.file}, depth + 1);
    if (info.kind == GoKind::kUnknown) return info;
    if (info.kind == GoKind::kStruct) {
      if (info.source.key == nullptr) return TypeInfo{};  // sql.Null*
      // The fields come from the original struct, and its file goes with them so that their types
      // are looked up in the scope they were written in.
      st = info.source.type;
      st_file = info.source.file;
    }
    info.valuer = Tri::kNo;
    info.gorm_data_type = Tri::kNo;
    info.serializer = Tri::kNo;
    // `type Stamp time.Time` is no longer the known time type, but keeps its `time_like` mark.
    // Other marks stay: `type Raw json.RawMessage` still counts as bytes in ElemIsByte.
    info.known = info.known == KnownType::kTime ? KnownType::kNone : info.known;
  }
  info.named = true;
  info.name = spec->name->name();
  // Empty for the package being checked; an imported package's types have
  // no declaration whose methods the checked package's look-ups would find.
  info.package_path = path_;
  if (info.kind == GoKind::kStruct) {
    // For a local type the specification is withheld because its name might lead to the methods of
    // a top-level type that is called the same.
    info.source =
        StructSource{info.name, spec, st, st_file,
                     named.local || !path_.empty() ? nullptr : spec, path_};
  }
  methodFacts(&named, st, st_file, &info, depth + 1);
  return info;
}

// The methods GORM asks *T for: those declared on T or *T, else those its
// embedded fields bring (unknown when one of them is unknown, or when two
// bring the same method, which then belongs to neither).
void GormPackage::methodFacts(const Named* named, const ast::StructType* st,
                              const ast::File* st_file, TypeInfo* info,
                              int depth) const {
  // Index 0 is the valuer, 1 the data type and 2 the serializer; every array of three below uses
  // this order.
  Tri* facts[] = {&info->valuer, &info->gorm_data_type, &info->serializer};
  bool decided[3] = {false, false, false};
  if (named != nullptr) {
    bool has_value = false, has_scan4 = false, value4 = false;
    for (const Method& m : named->methods) {
      if (m.name == "Value") {
        // Value() with two results makes a valuer. Value with four parameters and two results is
        // one half of a serializer, and Scan with four parameters and one result is the other.
        has_value = true;
        value4 = m.params == 4 && m.results == 2;
        info->valuer = m.params == 0 && m.results == 2 ? Tri::kYes : Tri::kNo;
        decided[0] = true;
      } else if (m.name == "GormDataType") {
        info->gorm_data_type =
            m.params == 0 && m.results == 1 ? Tri::kYes : Tri::kNo;
        decided[1] = true;
      } else if (m.name == "Scan") {
        has_scan4 = m.params == 4 && m.results == 1;
        decided[2] = true;
      }
    }
    // Declaring either method hides a promoted one of that name, so the pair can no longer come
    // whole from an embedded field. A type with Scan(src) and Value() is therefore a valuer but no
    // serializer.
    if (decided[2] || has_value) {
      info->serializer = has_scan4 && value4 ? Tri::kYes : Tri::kNo;
      decided[2] = true;
    }
  }
  if (decided[0] && decided[1] && decided[2]) return;
  // Promoted methods.
  int yes[3] = {0, 0, 0};
  bool unknown[3] = {false, false, false};
  if (st != nullptr && st->fields != nullptr && depth <= kMaxDepth) {
    for (const ast::Field* f : st->fields->list) {
      // A field without names is an embedded one.
      if (!f->names.empty()) continue;
      const TypeInfo embedded = resolve(TypeRef{f->type, st_file}, depth + 1);
      const Tri got[] = {embedded.valuer, embedded.gorm_data_type,
                         embedded.serializer};
      for (int i = 0; i < 3; ++i) {
        if (got[i] == Tri::kYes) ++yes[i];
        if (got[i] == Tri::kUnknown) unknown[i] = true;
      }
    }
  }
  // A struct embedding time.Time and sql.NullString counts one valuer and is a valuer itself; with
  // sql.NullInt64 embedded as well the count is two and the answer unknown.
  for (int i = 0; i < 3; ++i) {
    if (decided[i]) continue;
    if (unknown[i] || yes[i] > 1) {
      *facts[i] = Tri::kUnknown;
    } else {
      *facts[i] = yes[i] == 1 ? Tri::kYes : Tri::kNo;
    }
  }
}

bool GormPackage::IsPointer(TypeRef ref) {
  // Looks only at the written expression, so a type defined elsewhere as a pointer is not seen as
  // one.
  return ast::As<ast::StarExpr>(stripParens(ref.expr)) != nullptr;
}

TypeInfo GormPackage::Element(TypeRef ref) const {
  TypeInfo info = Resolve(ref);
  // Unwraps nested lists, so [][]string ends at string; maps are not unwrapped. The bound ends the
  // loop for `type T []T`, which then comes back as a slice.
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    if (info.kind != GoKind::kSlice && info.kind != GoKind::kArray) break;
    if (info.elem.expr == nullptr) return basic(GoKind::kUint);  // bytes
    info = Resolve(info.elem);
  }
  return info;
}

const StructSource* GormPackage::Struct(std::string_view name) const {
  auto it = struct_index_.find(name);
  // Points into `structs_`, which the constructor has finished filling, so growth no longer moves
  // the element.
  return it != struct_index_.end() ? &structs_[it->second] : nullptr;
}

std::optional<StructSource> GormPackage::SourceOf(const ast::TypeSpec& spec,
                                                  const ast::StructType& st,
                                                  const ast::File& file) const {
  if (spec.name == nullptr || spec.type_params != nullptr ||
      spec.assign != gofront::kNoPos) {
    return std::nullopt;
  }
  // The name alone is not enough: a local type may be called like a top-level one, and only the
  // specification tells them apart.
  if (const StructSource* declared = Struct(spec.name->name());
      declared != nullptr && declared->spec == &spec) {
    return *declared;
  }
  // A type declared in a function has no methods.
  return StructSource{spec.name->name(), &spec, &st, &file, nullptr, {}};
}

// Sees only methods declared on the type itself, on T or *T, and not those promoted from embedded
// fields as methodFacts does.
bool GormPackage::HasMethod(std::string_view type_name,
                            std::string_view method) const {
  auto it = named_.find(type_name);
  if (it == named_.end()) return false;
  for (const Method& m : it->second.methods) {
    if (m.name == method) return true;
  }
  return false;
}

bool GormPackage::ReadsFieldSettings(const TypeInfo& info) const {
  if (!info.named || info.name.empty()) return false;
  if (imported_ != nullptr && !info.package_path.empty() &&
      knownPackageName(info.package_path).empty()) {
    const GormPackage* other = imported_->Imported(info.package_path);
    // When the package cannot be looked at, the answer is yes, so that a caller does not take the
    // settings for unread.
    return other == nullptr || other->ReadsFieldSettings(info.name);
  }
  return ReadsFieldSettings(info.name);
}

// True when some method of the type takes a *schema.Field, as a Scan or Value of a serializer
// does; the method's name does not matter.
bool GormPackage::ReadsFieldSettings(std::string_view type_name) const {
  auto it = named_.find(type_name);
  if (it == named_.end()) return false;
  for (const Method& m : it->second.methods) {
    const ast::FuncType* type = m.decl != nullptr ? m.decl->type : nullptr;
    if (type == nullptr || type->params == nullptr) continue;
    for (const ast::Field* param : type->params->list) {
      const auto* star = ast::As<ast::StarExpr>(param->type);
      const auto* sel =
          star != nullptr ? ast::As<ast::SelectorExpr>(star->x) : nullptr;
      const auto* pkg = sel != nullptr ? ast::As<ast::Ident>(sel->x) : nullptr;
      // gorm.io/gorm/schema under its own name, as such hooks write it.
      if (pkg != nullptr && pkg->name() == "schema" &&
          sel->sel->name() == "Field") {
        return true;
      }
    }
  }
  return false;
}

const ast::FuncDecl* GormPackage::MethodDecl(std::string_view type_name,
                                             std::string_view method) const {
  auto it = named_.find(type_name);
  if (it == named_.end()) return nullptr;
  for (const Method& m : it->second.methods) {
    // The declaration comes from the files given first to the constructor, so its body may be null
    // if they were parsed without bodies.
    if (m.name == method) return m.decl;
  }
  return nullptr;
}

bool GormPackage::ElemIsByte(const TypeInfo& info) const {
  // Must come first, since these types have no element expression to examine.
  if (info.known == KnownType::kRawBytes ||
      info.known == KnownType::kRawMessage) {
    return true;
  }
  if (info.kind != GoKind::kSlice && info.kind != GoKind::kArray) return false;
  // Whether `byte` has been redeclared depends on the package where the element type is written.
  if (const GormPackage* owner = ownerOf(info.elem.file)) {
    return owner->ElemIsByte(info);
  }
  // reflect compares the element with uint8 itself: a defined byte type is
  // another type.
  const auto* id = ast::As<ast::Ident>(stripParens(info.elem.expr));
  return id != nullptr && (id->name() == "byte" || id->name() == "uint8") &&
         lookup(*id) == nullptr;
}

// Returns null when no method was found, a pointer to the name when the method returns a string
// literal, and kUnknownTableName when there is a method that cannot be read.
const std::string* GormPackage::TableName(std::string_view type_name,
                                          int depth) const {
  auto it = named_.find(type_name);
  if (it == named_.end() || depth > kMaxDepth) return nullptr;
  const auto* st = ast::As<ast::StructType>(stripParens(it->second.spec->type));
  for (const Method& m : it->second.methods) {
    if (m.name != "TableName") continue;
    // GORM calls only TableName() with one result; with another shape the outcome is left open.
    if (m.params != 0 || m.results != 1) return &kUnknownTableName;
    // May be held to the end of this block, as literalReturn reads only the syntax and resolves
    // nothing.
    auto lock = cacheLock();
    auto cached = table_names_.find(type_name);
    if (cached != table_names_.end()) return &cached->second;
    std::optional<std::string> lit = literalReturn(*m.decl);
    if (!lit.has_value()) return &kUnknownTableName;
    auto& self = const_cast<GormPackage&>(*this);
    return &self.table_names_.emplace(type_name, std::move(*lit)).first->second;
  }
  // A TableName method of an embedded field is promoted.
  if (st == nullptr || st->fields == nullptr) return nullptr;
  for (const ast::Field* f : st->fields->list) {
    if (!f->names.empty()) continue;
    const TypeInfo embedded = Resolve(TypeRef{f->type, it->second.file});
    // A type that cannot be resolved might bring a TableName method, so "none" would be too
    // strong.
    if (embedded.kind == GoKind::kUnknown) return &kUnknownTableName;
    if (embedded.source.spec == nullptr) {
      // A struct of an imported package: its own methods, in its package.
      if (imported_ != nullptr && !embedded.package_path.empty() &&
          embedded.known == KnownType::kNone) {
        const GormPackage* other = imported_->Imported(embedded.package_path);
        // A package that cannot be looked at is treated like one whose type has the method.
        if (other == nullptr ||
            other->TableName(embedded.name, depth + 1) != nullptr) {
          return &kUnknownTableName;
        }
      }
      continue;
    }
    // Even a literal found on the embedded type is reported as unknown: if Base has TableName, a
    // User embedding Base gets kUnknownTableName and not Base's name.
    if (TableName(embedded.name, depth + 1) != nullptr) {
      return &kUnknownTableName;
    }
  }
  return nullptr;
}

// Decides by how the type is written, through whatever local name the file gives the import. A
// type defined from gorm.Model is not counted, since its expression is another name.
bool GormPackage::IsGormModel(TypeRef ref) const {
  const ast::Expr* e = stripParens(ref.expr);
  if (const auto* star = ast::As<ast::StarExpr>(e)) e = stripParens(star->x);
  if (const auto* sel = ast::As<ast::SelectorExpr>(e)) {
    const auto* pkg = ast::As<ast::Ident>(sel->x);
    return pkg != nullptr && sel->sel->name() == "Model" &&
           importedPath(ref.file, pkg->name()) == kGormPath;
  }
  if (const auto* id = ast::As<ast::Ident>(e)) {
    // The package's own Model hides one brought in by a dot import.
    if (id->name() != "Model" || lookup(*id) != nullptr) return false;
    for (std::string_view path : importsOf(ref.file).dot_known) {
      if (path == kGormPath) return true;
    }
  }
  return false;
}

bool GormPackage::IsGormImport(const ast::File* file,
                               std::string_view local) const {
  return importedPath(file, local) == kGormPath;
}

bool GormPackage::ImportsGorm() const {
  for (const ast::File* file : files_) {
    const Imports& imports = importsOf(file);
    for (const auto& [name, path] : imports.known) {
      // The path must be equal, so importing only a subpackage such as gorm.io/gorm/schema does
      // not count.
      if (path == kGormPath) return true;
    }
    for (std::string_view path : imports.dot_known) {
      if (path == kGormPath) return true;
    }
  }
  return false;
}

// Writes a type the way Go's reflect prints it, so []byte becomes "[]uint8". Pointers are kept
// here, unlike in resolve.
std::string GormPackage::TypeString(TypeRef ref) const {
  std::string out;
  appendTypeString(&out, ref, 0);
  return out;
}

void GormPackage::appendTypeString(std::string* out, TypeRef ref,
                                   int depth) const {
  const ast::Expr* e = stripParens(ref.expr);
  if (depth > kMaxDepth || e == nullptr) return;
  if (const GormPackage* owner = ownerOf(ref.file)) {
    // The other package must do the writing, so that its own types get its package name in front.
    owner->appendTypeString(out, ref, depth);
    return;
  }
  if (const auto* id = ast::As<ast::Ident>(e)) {
    const std::string_view name = id->name();
    // The fields of gorm.Model name their types without a package: DeletedAt is written as
    // "gorm.DeletedAt", while `uint` needs no prefix.
    if (ref.file == gormModel().file && IsExportedName(name)) {
      out->append("gorm.");
    } else if (lookup(*id) != nullptr) {
      out->append(package_name_);
      out->push_back('.');
    } else if (name == "byte") {
      // byte, rune and any are aliases that reflect does not know by name, so these branches
      // return before the written name is added.
      out->append("uint8");
      return;
    } else if (name == "rune") {
      out->append("int32");
      return;
    } else if (name == "any") {
      out->append("interface {}");
      return;
    }
    out->append(name);
  } else if (const auto* sel = ast::As<ast::SelectorExpr>(e)) {
    const auto* pkg = ast::As<ast::Ident>(sel->x);
    const std::string_view path = pkg != nullptr
                                      ? importedPath(ref.file, pkg->name())
                                      : std::string_view();
    const GormPackage* other =
        path.empty() && pkg != nullptr ? importedPackage(ref.file, pkg->name())
                                       : nullptr;
    if (!path.empty()) {
      // The real package name is written even if the file renames the import: with `t "time"`,
      // t.Time gives "time.Time".
      out->append(knownPackageName(path));
      out->push_back('.');
      out->append(sel->sel->name());
    } else if (other != nullptr) {
      // reflect names a package by its package clause, however imported.
      out->append(other->package_name());
      out->push_back('.');
      out->append(sel->sel->name());
    } else {
      // The package behind the selector is not known, so the source text is the best available.
      gofront::AppendExprString(out, e);
    }
  } else if (const auto* star = ast::As<ast::StarExpr>(e)) {
    out->push_back('*');
    appendTypeString(out, TypeRef{star->x, ref.file}, depth + 1);
  } else if (const auto* arr = ast::As<ast::ArrayType>(e)) {
    out->push_back('[');
    // The length is copied as written; a named constant is not evaluated.
    if (arr->len != nullptr) gofront::AppendExprString(out, arr->len);
    out->push_back(']');
    appendTypeString(out, TypeRef{arr->elt, ref.file}, depth + 1);
  } else if (const auto* map = ast::As<ast::MapType>(e)) {
    out->append("map[");
    appendTypeString(out, TypeRef{map->key, ref.file}, depth + 1);
    out->push_back(']');
    appendTypeString(out, TypeRef{map->value, ref.file}, depth + 1);
  } else if (const auto* iface = ast::As<ast::InterfaceType>(e)) {
    gofront::AppendExprString(out, iface);
    // reflect puts a space before the braces of the empty interface. The last two characters are
    // replaced, so "[]interface{}" becomes "[]interface {}"; an interface with methods is left as
    // written.
    if (*out == "interface{}" || out->ends_with("interface{}")) {
      out->replace(out->size() - 2, 2, " {}");
    }
  } else {
    gofront::AppendExprString(out, e);
  }
}

}  // namespace mw::gormschema
