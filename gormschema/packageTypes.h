// The Go types of one package as GORM's schema parser meets them, read
// from syntax alone: which kind a field's type has once pointers are
// stripped, whether *T has the methods GORM looks for (driver.Valuer,
// GormDataType, a serializer's Scan and Value), which struct a relation or
// an embedded field leads to, and how reflect would print the type.
//
// What syntax cannot tell is said so (Tri::kUnknown, GoKind::kUnknown):
// an alias, a generic type, and a type of another package that is not one
// of the few well-known ones (time, database/sql, gorm.io/gorm,
// encoding/json) unless the package is given the run's imported packages
// (ImportedPackageTypes), which read it from that package's own files.
// Callers stay silent about such fields.
//
// Packages are recognised by import path through each file's imports, under
// any local name, dot imports included.
//
// A type declared in a function shadows the package's type of that name
// from its declaration to the end of its block: a name is looked up where
// it is written. The block is known when the package is given its files'
// function bodies; without them the scope runs to the end of the
// enclosing top-level declaration.
//
// Ownership: a GormPackage views the pass's syntax trees, which outlive it;
// it is built and used by one pass on one thread. One that the imported
// packages' registry built is shared by every pass: its caches are locked.

#ifndef MODELWARDEN_GORMSCHEMA_PACKAGETYPES_H_
#define MODELWARDEN_GORMSCHEMA_PACKAGETYPES_H_

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "gofront/ast.h"

namespace mw::gormschema {

enum class Tri : uint8_t { kNo, kYes, kUnknown };

// reflect.Kind, as far as GORM tells kinds apart.
enum class GoKind : uint8_t {
  kUnknown,
  kBool,
  kInt,
  kUint,
  kUintptr,
  kFloat,
  kComplex,
  kString,
  kStruct,
  kSlice,
  kArray,
  kMap,
  kFunc,
  kChan,
  kInterface,
  kPointer,
  kUnsafePointer,
};

// A well-known type of another package.
enum class KnownType : uint8_t {
  kNone,
  kTime,        // time.Time
  kDuration,    // time.Duration
  kNullString,  // database/sql Null* types
  kNullInt64,
  kNullInt32,
  kNullInt16,
  kNullByte,
  kNullFloat64,
  kNullBool,
  kNullTime,
  kRawBytes,       // sql.RawBytes
  kRawMessage,     // json.RawMessage
  kGormModel,      // gorm.Model
  kGormDeletedAt,  // gorm.DeletedAt
};

// A type expression together with the file it is written in (whose imports
// resolve its qualified names).
struct TypeRef {
  const gofront::ast::Expr* expr = nullptr;
  const gofront::ast::File* file = nullptr;
};

// A struct type whose fields GORM reads.
struct StructSource {
  std::string_view name;      // the type's name; "" for a struct type literal
  const void* key = nullptr;  // identifies the type (its declaration)
  const gofront::ast::StructType* type = nullptr;
  const gofront::ast::File* file = nullptr;  // resolves its field types
  // The named type's own declaration, for its methods (nullptr for a
  // literal and for another package's struct).
  const gofront::ast::TypeSpec* spec = nullptr;
  // Another package's struct (gorm.Model, time.Time): its import path.
  std::string_view package_path;
};

// What one type is, its pointers stripped (the field's IndirectFieldType).
struct TypeInfo {
  GoKind kind = GoKind::kUnknown;
  KnownType known = KnownType::kNone;
  // The methods GORM asks *T for.
  Tri valuer = Tri::kUnknown;
  Tri gorm_data_type = Tri::kUnknown;
  Tri serializer = Tri::kUnknown;
  bool time_like = false;         // a struct convertible to time.Time
  TypeRef elem;                   // slice, array, map value: the element type
  StructSource source;            // kStruct: the fields
  bool named = false;             // a defined type (it has a package path)
  std::string_view name;          // a defined type's name
  std::string_view package_path;  // a known type's import path
};

class GormPackage;

// The types of the packages a run's root packages import, read from their
// files on demand (importedTypes.h). Safe for concurrent use.
class ImportedPackageTypes {
 public:
  virtual ~ImportedPackageTypes() = default;
  // The package of import path `path`, or nullptr when it is not listed or
  // its files cannot be read or parsed.
  virtual const GormPackage* Imported(std::string_view path) const = 0;
  // The name its package clause gives `path` (without reading its files),
  // or "" when it is not listed.
  virtual std::string_view PackageName(std::string_view path) const = 0;
  // The imported package that `file` belongs to, or nullptr.
  virtual const GormPackage* Owner(const gofront::ast::File* file) const = 0;
};

// The facts of one package.
class GormPackage {
 public:
  // `bodies`, when not empty, holds for each of `files`, in order, the same
  // file parsed with its function bodies at the same positions (nullptr
  // where there is none); it too must outlive the package. `imported`, when
  // given, reads the types of the packages the files import; `shared`: the
  // package is used by several threads at once.
  explicit GormPackage(std::span<const gofront::ast::File* const> files,
                       std::span<const gofront::ast::File* const> bodies = {},
                       const ImportedPackageTypes* imported = nullptr,
                       std::string_view path = {}, bool shared = false);

  std::span<const gofront::ast::File* const> files() const { return files_; }
  // The files with their bodies, as given (maybe empty).
  std::span<const gofront::ast::File* const> bodies() const { return bodies_; }

  // The declaration, in `files`, of the type that `name` denotes where it is
  // written (a type declared in a function, or one of the package), or
  // nullptr. `name` may be an identifier of `files` or of `bodies`.
  const gofront::ast::TypeSpec* TypeDeclaration(
      const gofront::ast::Ident& name) const;

  // The type `ref` denotes after its pointers are stripped.
  TypeInfo Resolve(TypeRef ref) const;

  // Whether `ref` is written as a pointer (*T or (*T)).
  static bool IsPointer(TypeRef ref);

  // The struct type a relation field leads to: pointers, slices and arrays
  // stripped, as GORM's schema lookup strips them. The info of the type
  // reached (kind kStruct when it is one).
  TypeInfo Element(TypeRef ref) const;

  // The package-level struct type named `name`, if any.
  const StructSource* Struct(std::string_view name) const;
  // The struct a model declaration reads: the package-level struct of that
  // name, or a struct declared in a function body. nullopt for a generic
  // struct or an alias, whose fields need type information.
  std::optional<StructSource> SourceOf(const gofront::ast::TypeSpec& spec,
                                       const gofront::ast::StructType& st,
                                       const gofront::ast::File& file) const;

  // Package-level struct types in declaration order.
  const std::vector<StructSource>& structs() const { return structs_; }

  // Whether the named type has a method `method` declared in the package.
  bool HasMethod(std::string_view type_name, std::string_view method) const;

  // Whether a method of the named type takes a *schema.Field: the hooks
  // through which a type (a plugin's, say) reads its field's tag settings
  // (QueryClauses, UpdateClauses, ... of gorm.io/gorm's schema interfaces).
  bool ReadsFieldSettings(std::string_view type_name) const;
  // The same for a resolved type, in the package that declares it.
  bool ReadsFieldSettings(const TypeInfo& info) const;
  // Whether `file` is one of another package's, read through the run's
  // imported packages.
  bool DeclaredElsewhere(const gofront::ast::File* file) const {
    return ownerOf(file) != nullptr;
  }
  // The declaration of that method, or nullptr.
  const gofront::ast::FuncDecl* MethodDecl(std::string_view type_name,
                                           std::string_view method) const;

  // The string literal a `func (T) TableName() string { return "x" }`
  // returns, when its body was parsed and is that simple; nullptr when the
  // type has no TableName method, declared or promoted; kUnknownTableName
  // when its result is not known.
  const std::string* TableName(std::string_view type_name, int depth = 0) const;
  static const std::string kUnknownTableName;

  // Whether a slice or array type's element is uint8 itself (what GORM
  // maps to a bytes column).
  bool ElemIsByte(const TypeInfo& info) const;

  // Whether the file imports gorm.io/gorm and `expr` names its Model.
  bool IsGormModel(TypeRef ref) const;
  // Whether `local` names gorm.io/gorm in `file`.
  bool IsGormImport(const gofront::ast::File* file,
                    std::string_view local) const;
  // Whether some file of the package imports gorm.io/gorm.
  bool ImportsGorm() const;

  // reflect.Type.String() for `ref` ("[]string", "*models.Base"), as far as
  // syntax tells; `package_name` is the package's own name.
  std::string TypeString(TypeRef ref) const;

  // The package's own name (from its first file).
  std::string_view package_name() const { return package_name_; }

 private:
  struct Method {
    std::string_view name;
    int params = 0;
    int results = 0;
    const gofront::ast::FuncDecl* decl = nullptr;
  };
  struct Named {
    const gofront::ast::TypeSpec* spec = nullptr;
    const gofront::ast::File* file = nullptr;
    std::vector<Method> methods;
    // What it resolves to, once asked (a cache: one pass, one thread).
    mutable std::optional<TypeInfo> resolved;
    bool local = false;  // declared in a function: it has no methods
  };
  struct Imports {
    // Local name -> import path, for the paths we know.
    std::vector<std::pair<std::string_view, std::string_view>> known;
    std::vector<std::string_view> dot_known;  // dot-imported known paths
    bool dot_unknown = false;                 // a dot import of another path
    // Local name -> import path of the others, when the run's imported
    // packages are read.
    std::vector<std::pair<std::string_view, std::string>> others;
  };

  // A type declared in a function, visible in [begin, end).
  struct Local {
    gofront::Pos begin = gofront::kNoPos;
    gofront::Pos end = gofront::kNoPos;
    Named named;
  };

  void addLocals(const gofront::ast::File& file,
                 const gofront::ast::File* body);
  void addLocal(const gofront::ast::TypeSpec& spec,
                const gofront::ast::File& file, gofront::Pos end);
  // The type `id` names where it is written, or nullptr.
  const Named* lookup(const gofront::ast::Ident& id) const;
  TypeInfo resolve(TypeRef ref, int depth) const;
  TypeInfo resolveNamed(const Named& named, int depth) const;
  TypeInfo resolveKnown(std::string_view path, std::string_view name) const;
  void methodFacts(const Named* named, const gofront::ast::StructType* st,
                   const gofront::ast::File* st_file, TypeInfo* info,
                   int depth) const;
  const Imports& importsOf(const gofront::ast::File* file) const;
  // The package that declares the types of `file` when it is not one of
  // ours (another package of the run's registry), else nullptr.
  const GormPackage* ownerOf(const gofront::ast::File* file) const;
  // The imported package whose types `local` names in `file`, or nullptr.
  const GormPackage* importedPackage(const gofront::ast::File* file,
                                     std::string_view local) const;
  // The package-level type `name` of this package, as another package
  // sees it.
  TypeInfo resolveExported(std::string_view name, int depth) const;
  TypeInfo resolveCached(const Named& named, int depth) const;
  // Held while a shared package's caches are read or written.
  std::unique_lock<std::mutex> cacheLock() const;
  std::string_view importedPath(const gofront::ast::File* file,
                                std::string_view local) const;
  void appendTypeString(std::string* out, TypeRef ref, int depth) const;

  std::span<const gofront::ast::File* const> files_;
  std::span<const gofront::ast::File* const> bodies_;
  std::string_view package_name_;
  std::vector<Local> locals_;  // filled once, before any look-up
  std::unordered_multimap<std::string_view, size_t> locals_by_name_;
  std::unordered_map<std::string_view, Named> named_;
  std::vector<StructSource> structs_;
  std::unordered_map<std::string_view, size_t> struct_index_;
  std::unordered_map<const gofront::ast::File*, Imports> imports_;
  std::unordered_map<std::string_view, std::string> table_names_;
  const ImportedPackageTypes* imported_ = nullptr;
  std::string_view path_;
  std::unordered_set<const gofront::ast::File*> own_files_;  // with imported_
  // Guards the caches (Named::resolved, imports_, table_names_) of a shared
  // package; never held while resolving. Null for a pass's own package,
  // which one thread uses: it takes no lock at all (hence not a Mutex,
  // whose analysis cannot follow a lock taken on a condition).
  std::unique_ptr<std::mutex> cache_mu_;
};

// Whether a Go name is exported (begins with an upper-case letter).
bool IsExportedName(std::string_view name);

}  // namespace mw::gormschema

#endif  // MODELWARDEN_GORMSCHEMA_PACKAGETYPES_H_
