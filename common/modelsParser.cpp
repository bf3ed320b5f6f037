#include "common/modelsParser.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/resolveBaseType.h"
#include "common/unnamedChecks.h"
#include "gofront/comments.h"
#include "gofront/nodeRendering.h"
#include "gormschema/viewAnalyzer.h"
#include "gormschema/structTypes.h"
#include "support/textMemo.h"
#include "tagparser/storage.h"

namespace mw::common {
namespace {

namespace ast = gofront::ast;

constexpr std::string_view kInvalidStructTag = "Invalid struct tag: %s\n";
constexpr std::string_view kMissingId =
    "Id field should be presented model \"%s\"";

// The name a field declaration is stored under: its first name (`A, B int`
// is the single field A), else the base type name of the embedded type.
// Reports an embedded type that has none; the field is then stored under "".
std::string fieldName(analysis::Pass& pass, const Model& model,
                      const ast::Field& decl) {
  if (!decl.names.empty()) return std::string(decl.names.front()->name());
  std::optional<std::string_view> base = ResolveBaseType(decl.type);
  if (base.has_value()) return std::string(*base);
  pass.Report(decl.Pos(), kUnresolvedFieldType, model.Name,
              gofront::NodeArg(decl.type));
  return std::string();
}

// What reading one tag text gave: the error, or the `gorm` sub-tag (the
// empty Tag when there is none).
struct ParsedTag {
  bool failed = false;
  std::string error;
  SharedTag gorm;
};

// Reads one tag literal into `parsed`.
void readTag(std::string_view literal, ParsedTag& parsed) {
  // The parser hands over the tag text as written, escapes of an
  // interpreted literal undecoded; only the delimiters go.
  const std::string_view text =
      literal.size() >= 2 ? literal.substr(1, literal.size() - 2) : std::string_view();
  tagparser::Storage storage;
  if (Status s = tagparser::Parse(text).get(storage); !s.ok()) {
    parsed.failed = true;
    parsed.error = s.message();
    return;
  }
  for (tagparser::Tag& tag : storage.tags) {
    if (tag.name == "gorm") {
      parsed.gorm = SharedTag(std::make_shared<const tagparser::Tag>(std::move(tag)));
      break;
    }
  }
}

// What reading the tag literal `literal` gave. The fields of a project
// repeat a few tags many times (`gorm:"primaryKey"`, `gorm:"not null"
// json:"name"`), in one package and across packages, and reading a tag is
// a pure function of its text, so each distinct text is read once per
// worker and run (a RunMemo, support/textMemo.h).
const ParsedTag& parseTag(std::string_view literal) {
  struct BuiltinTags;
  return RunMemo<BuiltinTags, ParsedTag>().Get(literal, readTag);
}

// Handles the type specification `spec` whose type is the struct type `st`.
void handleModel(analysis::Pass& pass, ModelTable& models,
                 const ast::TypeSpec& spec, const ast::StructType& st) {
  if (Status s = CheckUnnamedModel(&spec); !s.ok()) {
    pass.Report(st.struct_pos, s.message());
    return;
  }
  Model model;
  model.Name = std::string(spec.name->name());
  model.Comment = gofront::CommentText(spec.comment);
  model.Pos = st.struct_pos;

  if (st.fields != nullptr) {
    model.Fields.Reserve(st.fields->list.size());
    for (const ast::Field* decl : st.fields->list) {
      Field field;
      field.Name = fieldName(pass, model, *decl);
      field.Pos = decl->Pos();
      field.Comment = gofront::CommentText(decl->comment);
      field.Type = decl->type;
      if (decl->tag != nullptr) {
        const std::string_view literal = decl->tag->value();
        field.Tag = literal;
        const ParsedTag& parsed = parseTag(literal);
        if (parsed.failed) {
          // The rest of the struct is skipped, "Id" test included; what the
          // fields before this one entered stays in the table.
          pass.Report(decl->Pos(), kInvalidStructTag, parsed.error);
          return;
        }
        field.Tags = parsed.gorm;
      }
      const bool first_stored = model.Fields.empty();
      model.Fields.Put(std::move(field));
      // The model enters the table with its first stored field (replacing
      // a model of that name from another scope). The entry shares the
      // field map, so later fields show in it without entering it again.
      if (first_stored) models.Put(model);
    }
  }

  if (!model.HasField("Id")) {
    pass.Report(model.Pos, kMissingId, model.Name);
  }
}

}  // namespace

void ParseModels(analysis::Pass& pass, ModelTable& models) {
  gormschema::ForEachModelOf(pass, [&](const ast::TypeSpec& spec,
                                       const ast::StructType& st,
                                       const ast::File&) {
    handleModel(pass, models, spec, st);
  });
}

}  // namespace mw::common
