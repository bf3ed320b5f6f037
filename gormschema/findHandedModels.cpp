#include "gormschema/findHandedModels.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "gofront/walk.h"

namespace mw::gormschema {
namespace {

namespace ast = gofront::ast;

constexpr int kMaxDepth = 16;

// *gorm.DB's methods (and the Migrator's) that parse the schema of the
// values they are given; an argument that is not a struct (a condition
// string, a column name) is passed over.
constexpr const char* kHandingMethods[] = {
    "AutoMigrate",   "Model",         "Create",         "CreateInBatches",
    "Save",          "Find",          "FindInBatches",  "First",
    "Take",          "Last",          "FirstOrCreate",  "FirstOrInit",
    "Delete",        "Updates",       "CreateTable",    "DropTable",
    "HasTable",      "RenameTable",   "HasColumn",      "AddColumn",
    "DropColumn",    "AlterColumn",   "RenameColumn",   "ColumnTypes",
    "HasIndex",      "CreateIndex",   "DropIndex",      "RenameIndex",
    "HasConstraint", "CreateConstraint", "DropConstraint", "Parse",
};

bool isIdentByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '_';
}

bool handingMethod(std::string_view name) {
  // Most calls are of other methods: their first letter or length tells.
  if (name.size() < 4 || name.size() > 16 || name[0] < 'A' || name[0] > 'U') {
    return false;
  }
  return std::find(std::begin(kHandingMethods), std::end(kHandingMethods),
                   name) != std::end(kHandingMethods);
}

const ast::Expr* stripParens(const ast::Expr* e) {
  while (const auto* p = ast::As<ast::ParenExpr>(e)) e = p->x;
  return e;
}

class Finder {
 public:
  Finder(const GormPackage& package,
         std::unordered_set<const ast::TypeSpec*>* out)
      : package_(package), out_(out) {}

  // Reads the functions and the variable declarations of `file`; its type
  // declarations (most of a file of models) hold no call.
  void Read(const ast::File& file) {
    file_ = &file;
    functions_.clear();
    vars_.clear();
    for (const ast::Decl* decl : file.decls) {
      const auto* gen = ast::As<ast::GenDecl>(decl);
      if (gen != nullptr && gen->tok == gofront::TokenKind::kType) continue;
      gofront::Walk(decl, [this](const ast::Node* node) {
        visit(*node);
        return true;
      });
    }
  }

 private:
  // A variable's declared type (or the expression it was declared with),
  // visible from `begin` to the end of the function that declares it.
  struct Var {
    std::string_view name;
    gofront::Pos begin;
    gofront::Pos end;
    const ast::Expr* type;  // a type, or an expression to take one from
    bool is_type;
  };

  void visit(const ast::Node& node) {
    while (!functions_.empty() && functions_.back() <= node.Pos()) {
      functions_.pop_back();
    }
    if (const auto* fn = ast::As<ast::FuncDecl>(&node)) {
      if (fn->body == nullptr) return;
      functions_.push_back(fn->End());
      declareFields(fn->recv);
      declareFields(fn->type->params);
      declareFields(fn->type->results);
    } else if (const auto* lit = ast::As<ast::FuncLit>(&node)) {
      functions_.push_back(lit->End());
      declareFields(lit->type->params);
      declareFields(lit->type->results);
    } else if (const auto* spec = ast::As<ast::ValueSpec>(&node)) {
      for (size_t i = 0; i < spec->names.size(); ++i) {
        if (spec->type != nullptr) {
          declare(*spec->names[i], spec->type, true);
        } else if (spec->values.size() == spec->names.size()) {
          declare(*spec->names[i], spec->values[i], false);
        }
      }
    } else if (const auto* assign = ast::As<ast::AssignStmt>(&node)) {
      if (assign->tok != gofront::TokenKind::kDefine ||
          assign->lhs.size() != assign->rhs.size()) {
        return;
      }
      for (size_t i = 0; i < assign->lhs.size(); ++i) {
        if (const auto* id = ast::As<ast::Ident>(assign->lhs[i])) {
          declare(*id, assign->rhs[i], false);
        }
      }
    } else if (const auto* call = ast::As<ast::CallExpr>(&node)) {
      readCall(*call);
    }
  }

  void declareFields(const ast::FieldList* list) {
    if (list == nullptr) return;
    for (const ast::Field* f : list->list) {
      for (const ast::Ident* id : f->names) declare(*id, f->type, true);
    }
  }

  void declare(const ast::Ident& id, const ast::Expr* type, bool is_type) {
    if (id.name() == "_" || !mayBeStruct(type, is_type)) return;
    const gofront::Pos end =
        functions_.empty() ? file_->file_end : functions_.back();
    vars_.push_back(Var{id.name(), id.Pos(), end, type, is_type});
  }

  void readCall(const ast::CallExpr& call) {
    const ast::Expr* fun = stripParens(call.fun);
    if (const auto* sel = ast::As<ast::SelectorExpr>(fun)) {
      if (!handingMethod(sel->sel->name())) return;
      for (const ast::Expr* arg : call.args) {
        addStruct(typeOf(arg, call.Pos(), 0), 0);
      }
      return;
    }
    // gorm.G[T](db), the generic API.
    const ast::Expr* generic = nullptr;
    const ast::Expr* type_arg = nullptr;
    if (const auto* idx = ast::As<ast::IndexExpr>(fun)) {
      generic = idx->x;
      type_arg = idx->index;
    } else if (const auto* list = ast::As<ast::IndexListExpr>(fun)) {
      generic = list->x;
      if (!list->indices.empty()) type_arg = list->indices[0];
    }
    const auto* sel = ast::As<ast::SelectorExpr>(stripParens(generic));
    const auto* pkg = sel != nullptr ? ast::As<ast::Ident>(sel->x) : nullptr;
    if (pkg != nullptr && sel->sel->name() == "G" &&
        package_.IsGormImport(file_, pkg->name())) {
      addStruct(type_arg, 0);
    }
  }

  // Whether a variable declared with `e` (its type, or its value) may hold
  // a struct that typeOf and addStruct see: most variables (err, a query,
  // a count) are not worth remembering.
  static bool mayBeStruct(const ast::Expr* e, bool is_type) {
    e = stripParens(e);
    if (is_type) {
      while (true) {
        if (const auto* star = ast::As<ast::StarExpr>(e)) {
          e = stripParens(star->x);
        } else if (const auto* arr = ast::As<ast::ArrayType>(e)) {
          e = stripParens(arr->elt);
        } else {
          break;
        }
      }
      return ast::As<ast::Ident>(e) != nullptr;
    }
    if (const auto* u = ast::As<ast::UnaryExpr>(e)) {
      return u->op == gofront::TokenKind::kAnd;
    }
    if (ast::As<ast::CompositeLit>(e) != nullptr ||
        ast::As<ast::Ident>(e) != nullptr) {
      return true;
    }
    const auto* call = ast::As<ast::CallExpr>(e);
    const auto* fn = call != nullptr ? ast::As<ast::Ident>(call->fun) : nullptr;
    return fn != nullptr && (fn->name() == "new" || fn->name() == "make");
  }

  // The type of `e` as its syntax tells, or nullptr.
  const ast::Expr* typeOf(const ast::Expr* e, gofront::Pos at,
                          int depth) const {
    e = stripParens(e);
    if (e == nullptr || depth > kMaxDepth) return nullptr;
    if (const auto* u = ast::As<ast::UnaryExpr>(e)) {
      return u->op == gofront::TokenKind::kAnd ? typeOf(u->x, at, depth + 1)
                                               : nullptr;
    }
    if (const auto* lit = ast::As<ast::CompositeLit>(e)) return lit->type;
    if (const auto* call = ast::As<ast::CallExpr>(e)) {
      const auto* fn = ast::As<ast::Ident>(stripParens(call->fun));
      if (fn != nullptr && (fn->name() == "new" || fn->name() == "make") &&
          !call->args.empty()) {
        return call->args[0];
      }
      return nullptr;
    }
    if (const auto* id = ast::As<ast::Ident>(e)) {
      const Var* var = lookup(*id, at);
      if (var == nullptr) return nullptr;
      return var->is_type ? var->type : typeOf(var->type, var->begin, depth + 1);
    }
    return nullptr;
  }

  // The latest declaration of `id`'s name before `at` that is still
  // visible there.
  // Look-ups are few (an identifier passed to GORM), declarations many:
  // the declarations are a list in source order, searched from its end.
  const Var* lookup(const ast::Ident& id, gofront::Pos at) const {
    for (auto it = vars_.rbegin(); it != vars_.rend(); ++it) {
      if (it->begin < at && at < it->end && it->name == id.name()) return &*it;
    }
    return nullptr;
  }

  // Records the package's struct that `type` is, or holds as the element
  // of its pointers, slices and arrays.
  void addStruct(const ast::Expr* type, int depth) {
    type = stripParens(type);
    if (type == nullptr || depth > kMaxDepth) return;
    if (const auto* star = ast::As<ast::StarExpr>(type)) {
      return addStruct(star->x, depth + 1);
    }
    if (const auto* arr = ast::As<ast::ArrayType>(type)) {
      return addStruct(arr->elt, depth + 1);
    }
    const auto* id = ast::As<ast::Ident>(type);
    if (id == nullptr) return;
    const ast::TypeSpec* spec = package_.TypeDeclaration(*id);
    if (spec != nullptr && ast::As<ast::StructType>(spec->type) != nullptr) {
      out_->insert(spec);
    }
  }

  const GormPackage& package_;
  std::unordered_set<const ast::TypeSpec*>* out_;
  const ast::File* file_ = nullptr;
  std::vector<gofront::Pos> functions_;  // ends of the enclosing functions
  std::vector<Var> vars_;  // in the order they are declared
};

}  // namespace

std::unordered_set<const ast::TypeSpec*> FindHandedModels(
    const GormPackage& package) {
  std::unordered_set<const ast::TypeSpec*> out;
  if (package.bodies().empty() || !package.ImportsGorm()) return out;
  Finder finder(package, &out);
  for (const ast::File* file : package.bodies()) {
    if (file != nullptr) finder.Read(*file);
  }
  return out;
}

bool MayHandModels(std::string_view source) {
  for (size_t at = source.find_first_of("(["); at != std::string_view::npos;
       at = source.find_first_of("([", at + 1)) {
    size_t end = at;  // a call may have blanks before its parenthesis
    while (end > 0 && (source[end - 1] == ' ' || source[end - 1] == '\t')) {
      --end;
    }
    size_t begin = end;
    while (begin > 0 && isIdentByte(source[begin - 1])) --begin;
    const std::string_view name = source.substr(begin, end - begin);
    if (source[at] == '[' ? name == "G" : handingMethod(name)) return true;
  }
  return false;
}

}  // namespace mw::gormschema
