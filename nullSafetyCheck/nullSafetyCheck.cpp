#include "nullSafetyCheck/nullSafetyCheck.h"

#include <optional>
#include <string>
#include <string_view>

#include "common/models.h"
#include "common/modelsParser.h"
#include "common/nullSafetyCheck.h"
#include "common/resolveBaseType.h"
#include "common/unnamedChecks.h"
#include "gofront/ast.h"
#include "gofront/nodeRendering.h"
#include "gormschema/viewAnalyzer.h"
#include "gormschema/structTypes.h"
#include "nullSafetyCheck/checkGormColumns.h"

namespace mw::nullSafetyCheck {

namespace ast = gofront::ast;

const analysis::Analyzer NullSafetyAnalyzer{
    .name = "GormNullSafety",
    .doc = "reports problems with nullable fields with unsatisfied tag",
    .url = "",
    .run = &run,
    .run_despite_errors = false,
    .prerequisites = gormschema::kNeedsGormView,
};

namespace {

// The tag text as the struct-tag reader sees it: the literal without its
// delimiters, escapes left as written, and every ';' made a ',' so that
// gorm's `type:int;null` lists "null" as an item of its own.
std::string prepareTag(std::string_view literal) {
  std::string text(literal.size() >= 2 ? literal.substr(1, literal.size() - 2)
                                       : std::string_view());
  for (char& c : text) {
    if (c == ';') c = ',';
  }
  return text;
}

// Handles one struct type specification; see run.
void checkModel(analysis::Pass& pass, const ast::TypeSpec* spec,
                const ast::StructType* type) {
  if (Status s = common::CheckUnnamedModel(spec); !s.ok()) {
    pass.Report(type->struct_pos, s.message());
    return;
  }
  if (type->fields == nullptr) return;
  const std::string_view model_name = spec->name->name();
  for (const ast::Field* field : type->fields->list) {
    // Only the first of several names declared together counts; an embedded
    // field is named after its type, as the model table names it.
    std::string_view field_name;
    if (!field->names.empty()) {
      field_name = field->names.front()->name();
    } else if (std::optional<std::string_view> base =
                   common::ResolveBaseType(field->type)) {
      field_name = *base;
    } else {
      pass.Report(field->Pos(), common::kUnresolvedFieldType, model_name,
                  gofront::NodeArg(field->type));
    }
    if (field->tag == nullptr) continue;

    const Result<common::Nullability> answer =
        common::TagNullability(prepareTag(field->tag->value()));
    // One report per struct type: the later fields are not looked at. A
    // problem that an ignore directive silences is no report, and must not
    // hide the next field's.
    if (!answer.ok()) {
      if (pass.Report(field->Pos(), answer.status().message())) return;
      continue;
    }
    if (Status s = common::CheckFieldNullability(field, field_name,
                                                 model_name, answer.value());
        !s.ok()) {
      if (pass.Report(field->Pos(), s.message())) return;
    }
  }
}

}  // namespace

Status run(analysis::Pass& pass) {
  if (pass.config().rules == analysis::Config::Rules::kGorm) {
    // A GORM v1 program reads its models in v1's own way.
    if (!pass.config().gorm_v1_only) CheckGormColumns(pass);
    return Status::Ok();
  }
  // Only a struct type written directly as the type spec's own type is a
  // model; *struct{...}, (struct{...}) or []struct{...} are not, and the
  // struct types inside them are never handled.
  gormschema::ForEachModelOf(pass, [&](const ast::TypeSpec& spec,
                                       const ast::StructType& type,
                                       const ast::File&) {
    checkModel(pass, &spec, &type);
  });
  return Status::Ok();
}

}  // namespace mw::nullSafetyCheck
