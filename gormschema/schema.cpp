/*
 * Turns one Go struct into a schema in two stages: parse reads its fields, names the columns and
 * settles the primary key, then parseRelations resolves its relation fields and those of the
 * models they lead to. Models still waiting for relations sit on an explicit stack that Parse
 * creates for each call. Every schema is reached by pointer, so the one parse hands back is
 * completed in place later. The cache, the held relation fields and the mode are shared by all
 * calls on one parser. FieldIndex serves the look-ups by column, Go name and path.
 */
#include "gormschema/schema.h"

#include <algorithm>
#include <utility>

#include "gormschema/naming.h"
#include "gormschema/readTag.h"
#include "gormschema/releases.h"

namespace mw::gormschema {
namespace {

namespace ast = gofront::ast;

// Embedded structs nested deeper than this are left unknown (their schema
// is open): no real model needs it, and the stack stays small. Relations
// do not nest on the stack (see parseRelations).
constexpr int kMaxParseDepth = 200;

// The name reflect gives an embedded field: its type's name, through
// pointers (and the generic type of an instantiation).
std::string_view embeddedName(const ast::Expr* e) {
  // Peels one wrapper per turn: `*pkg.Box[int]` goes from star to index to selector, which then
  // gives "Box". Any other kind of expression ends in an empty name, and inputsOf drops that
  // field.
  for (;;) {
    if (const auto* p = ast::As<ast::ParenExpr>(e)) {
      e = p->x;
    } else if (const auto* s = ast::As<ast::StarExpr>(e)) {
      e = s->x;
    } else if (const auto* i = ast::As<ast::IndexExpr>(e)) {
      e = i->x;
    } else if (const auto* l = ast::As<ast::IndexListExpr>(e)) {
      e = l->x;
    } else {
      break;
    }
  }
  if (const auto* id = ast::As<ast::Ident>(e)) return id->name();
  if (const auto* sel = ast::As<ast::SelectorExpr>(e)) return sel->sel->name();
  return {};
}

}  // namespace

GormField* FieldIndex::Find(std::string_view key) const {
  // A non-empty index covers the whole list, so a miss here is final and needs no scan.
  if (!index_.empty()) {
    auto it = index_.find(key);
    return it != index_.end() ? list_[it->second].second : nullptr;
  }
  for (const auto& [k, f] : list_) {
    if (k == key) return f;
  }
  return nullptr;
}

// The reference points into `list_`; a later Slot or Put on the same index may grow the list and
// leave it dangling.
GormField*& FieldIndex::Slot(std::string_view key) {
  if (!index_.empty()) {
    // The size before the append is the position the new entry will take, so index and list stay
    // in step.
    auto [it, added] = index_.try_emplace(key, list_.size());
    if (!added) return list_[it->second].second;
    return list_.emplace_back(key, nullptr).second;
  }
  for (auto& [k, f] : list_) {
    if (k == key) return f;
  }
  list_.emplace_back(key, nullptr);
  // Entries 1 to 24 are found by scanning; adding the 25th indexes them all at once. Building the
  // index leaves `list_` alone, so back() is still the new entry.
  if (list_.size() > kMaxUnindexed) buildIndex();
  return list_.back().second;
}

void FieldIndex::buildIndex() {
  index_.clear();
  for (size_t i = 0; i < list_.size(); ++i) index_.emplace(list_[i].first, i);
}

void FieldIndex::Freeze() {
  // Nodes of a forward_list do not move, so a view of a string in one stays valid as more are
  // added, even for short strings stored inside the object.
  for (auto& entry : list_) entry.first = frozen_.emplace_front(entry.first);
  // The index has its own views of the old texts and must be rebuilt on the copies.
  if (!index_.empty()) buildIndex();
}

GormField* GormSchema::LookUpField(std::string_view field) const {
  // A column match beats a Go name match. Only when both miss is the name converted, so that
  // "UserID" can find the column "user_id".
  if (GormField* f = by_db_name.Find(field)) return f;
  if (GormField* f = by_name.Find(field)) return f;
  if (!column_name_look_up) return nullptr;
  return by_db_name.Find(GormColumnName(field));
}

GormField* GormSchema::LookUpFieldByBindName(std::string_view bind_name,
                                             std::string_view field) const {
  // The paths that enclose the field, longest first ("A.B" for "A.B.C").
  // A field of the model itself has none: no bind name begins with '.'.
  std::string find;
  // For "A.B.C" and the field "ID" this tries "A.B.ID", then "A.ID", but not plain "ID". A dot at
  // position 0 must end the loop: `end - 1` would wrap to npos and the search would start over
  // from the end.
  for (size_t end = bind_name.rfind('.'); end != std::string_view::npos;
       end = end == 0 ? std::string_view::npos
                      : bind_name.rfind('.', end - 1)) {
    find.assign(bind_name.substr(0, end));
    find.push_back('.');
    find.append(field);
    if (GormField* f = by_bind_name.Find(find)) return f;
  }
  return nullptr;
}

GormField* GormSchema::FieldByName(std::string_view field) const {
  return by_name.Find(field);
}

std::string GormSchema::Display() const {
  // A schema without a name is shown by its table in parentheses, or as "()" when the table is
  // unknown.
  if (name.empty()) return "(" + table.value_or("") + ")";
  const std::string_view path = source.package_path.empty()
                                    ? std::string_view(package_path)
                                    : source.package_path;
  return std::string(path) + "." + name;
}

GormSchemaParser::GormSchemaParser(const GormPackage& package, Mode mode,
                                   std::string package_path,
                                   analysis::GormVersion release)
    : package_(package),
      mode_(mode),
      package_path_(std::move(package_path)),
      release_(release) {}

TagEscapes GormSchemaParser::tagEscapes() const {
  return atLeast(release::kTagEscapes) ? TagEscapes::kCurrent
                                       : TagEscapes::kBeforeV1_31_1;
}

void GormSchemaParser::panicAt(GormSchema* s, const GormField* field,
                               std::string text) {
  // The first text is kept and later ones are dropped. Neither mode sets `s->error` here, so a
  // panic alone does not make parseRelations skip the remaining relations.
  if (mode_ == Mode::kExact) {
    if (panic_.empty()) panic_ = std::move(text);
    return;
  }
  GormFault& fault = s->faults.emplace_back();
  fault.kind = FaultKind::kPanic;
  fault.field = field;
  fault.text = std::move(text);
}

std::string_view GormSchemaParser::keep(std::string text) {
  return texts_.emplace_front(std::move(text));
}

GormSchema* GormSchemaParser::Parse(const StructSource& source) {
  std::vector<Pending> pending;
  // A model already in the cache usually adds nothing to `pending`, and parseRelations then
  // returns at once. A model that failed in kExact mode was removed from the cache, so asking for
  // it again parses it anew.
  GormSchema* s = parse(source, &cache_, false, nullptr, 0, &pending);
  parseRelations(&pending);
  return s;
}

void GormSchemaParser::parseRelations(std::vector<Pending>* pending) {
  while (!pending->empty()) {
    // The entry is remembered by position because parse may push onto the vector and move its
    // elements, after which `p` must not be used.
    const size_t top = pending->size() - 1;
    Pending& p = pending->back();
    GormSchema* s = p.s;
    if (p.waiting != nullptr) {
      // The model on top has been resumed: the related one it waited for has left the stack.
      // Clearing `waiting` in the same step keeps the relation from being finished twice.
      finishRelation(s, std::exchange(p.waiting, nullptr), p.related);
      if (mode_ == Mode::kExact && s->error.has_value()) {
        p.next = p.relation_fields.size();
      }
    }
    if (p.next == p.relation_fields.size()) {
      if (mode_ == Mode::kExact && s->error.has_value()) {
        // Only the cache entry goes; the parser still owns the schema, so relations and faults
        // that point to it stay valid.
        p.cache->schemas.erase(s->source.key);
      }
      pending->pop_back();
      continue;
    }
    // `next` moves on before anything is pushed, so the resumed model continues with the following
    // field.
    GormField* field = p.relation_fields[p.next++];
    StructSource related;
    GormRelation* rel = beginRelation(s, field, &related);
    if (rel != nullptr) {
      // A model met for the first time is pushed, and this relation waits
      // for its relations; one in the cache (parsed, or being parsed
      // further down the stack) is used as it is, as GORM does.
      const bool far = package_.DeclaredElsewhere(s->source.file) &&
                       package_.DeclaredElsewhere(related.file);
      GormSchema* fs =
          parse(related, p.cache, false, nullptr, 0, pending, far);
      // The stack held top + 1 entries before the call, so a larger size means parse pushed the
      // related model. For A leading to B, A now waits, B is worked through and popped, and then
      // A's relation is finished.
      if (pending->size() > top + 1) {
        (*pending)[top].waiting = rel;
        (*pending)[top].related = fs;
        continue;
      }
      finishRelation(s, rel, fs);
    }
    // GORM stops at a model's first error, after the relation that made it.
    if (mode_ == Mode::kExact && s->error.has_value()) {
      // Moving `next` to the end makes the following turn take the failed model off the stack and
      // out of the cache.
      Pending& same = (*pending)[top];
      same.next = same.relation_fields.size();
    }
  }
}

GormFault& GormSchemaParser::fail(GormSchema* s, FaultKind kind,
                                  const GormField* field, std::string detail,
                                  std::string text, const GormSchema* related) {
  // The text is copied here because it is moved into the fault below. A later failure overwrites
  // `error`, while `faults` keeps both. The returned reference is good only until another fault is
  // added to `s`.
  s->error = text;
  GormFault& fault = s->faults.emplace_back();
  fault.kind = kind;
  fault.field = field;
  fault.detail = std::move(detail);
  fault.text = std::move(text);
  fault.related = related;
  return fault;
}

bool GormSchemaParser::failedSince(const GormSchema* s,
                                   size_t faults_before) const {
  // GORM asks whether the schema has any error; in kCheck mode each
  // relation stands on its own.
  return mode_ == Mode::kExact ? s->error.has_value()
                               : s->faults.size() > faults_before;
}

std::vector<GormSchemaParser::FieldInput> GormSchemaParser::inputsOf(
    const StructSource& source) const {
  std::vector<FieldInput> out;
  if (source.type == nullptr || source.type->fields == nullptr) return out;
  out.reserve(source.type->fields->list.size());
  for (const ast::Field* f : source.type->fields->list) {
    // A field without a tag gets the reading of an empty one, so `reading` can be followed without
    // a null check.
    const TagReading* tag = f->tag != nullptr
                                ? &ReadTagLiteral(f->tag->value(), tagEscapes())
                                : &ReadDecodedTag("", tagEscapes());
    const TypeRef type{f->type, source.file};
    if (f->names.empty()) {
      const std::string_view name = embeddedName(f->type);
      if (name.empty()) continue;
      out.push_back(FieldInput{name, type, tag, true, f, f->Pos()});
      continue;
    }
    // `A, B int` gives two inputs that share type, tag and declaration but have their own names
    // and positions.
    for (const ast::Ident* id : f->names) {
      out.push_back(FieldInput{id->name(), type, tag, false, f, id->Pos()});
    }
  }
  return out;
}

GormSchema* GormSchemaParser::parse(const StructSource& source, Cache* cache,
                                    bool embedded,
                                    const std::optional<std::string>* table,
                                    int depth, std::vector<Pending>* pending,
                                    bool far) {
  if (auto it = cache->schemas.find(source.key); it != cache->schemas.end()) {
    GormSchema* s = it->second;
    // The model was first met by way of another package and its relation fields were set aside.
    // Reached from nearer now, it goes on the stack, which parseRelations treats just like a newly
    // parsed model. Erasing the held entry makes this happen once.
    if (!far && !unresolved_.empty()) {
      if (auto held = unresolved_.find(s); held != unresolved_.end()) {
        pending->push_back(Pending{s, cache, std::move(held->second)});
        unresolved_.erase(held);
      }
    }
    return s;
  }
  GormSchema* s = schemas_.New();
  s->name = std::string(source.name);
  s->source = source;
  s->embedded = embedded;
  s->package_path = package_path_;
  s->column_name_look_up = atLeast(release::kColumnNameLookUp);
  if (embedded) {
    // `table` must not be null for an embedded struct; for other structs it is not read.
    s->table = *table;
  } else if (mode_ == Mode::kExact) {
    // Only GORM's own output shows table names; the checks need none.
    const std::string* custom =
        source.spec != nullptr ? package_.TableName(source.name) : nullptr;
    // No custom name means one derived from the struct's name. The unknown marker is told apart by
    // its address, not its text, and leaves `table` as nullopt.
    if (custom == nullptr) {
      s->table = GormTableName(source.name);
    } else if (custom != &GormPackage::kUnknownTableName) {
      s->table = *custom;
    }
  }
  // Depth 200 is still read and 201 is not. Returning before the cache is written matters: the
  // same struct met at a lesser depth must not get this empty schema.
  if (depth > kMaxParseDepth) {
    // Fields we do not read: what is looked up here proves nothing.
    s->open = true;
    return s;
  }
  parseFields(s, inputsOf(source), depth);

  std::vector<GormField*> relation_fields;
  if (!embedded) {
    // Before v1.25.11 a GORM data type of the field's own did not keep it
    // from being parsed as a relation.
    const bool gorm_type_counts = atLeast(release::kRelationNeedsNoGormType);
    for (GormField* f : s->fields) {
      // Unknown types are not kEmpty, so they are not tried as relations, and neither is a field
      // that has lost all three permissions.
      if (f->data_type == DataState::kEmpty &&
          (f->gorm_data_type == DataState::kEmpty || !gorm_type_counts) &&
          (f->creatable || f->updatable || f->readable)) {
        relation_fields.push_back(f);
        s->by_name.Put(f->name, f);
        s->by_bind_name.Put(f->BindName(), f);
      }
    }
  }
  // Stored after the fields are read but before any relation is resolved, so a model that refers
  // to itself, such as a User with a Manager of type *User, finds this schema instead of being
  // parsed again without end.
  cache->schemas[source.key] = s;
  if (embedded) return s;
  if (far && mode_ == Mode::kCheck) {
    // Nothing is pushed, so the model that led here finishes its relation at once, using the
    // fields alone.
    unresolved_.emplace(s, std::move(relation_fields));
  } else {
    pending->push_back(Pending{s, cache, std::move(relation_fields)});
  }
  return s;
}

GormSchema* GormSchemaParser::parseFields(GormSchema* s,
                                          const std::vector<FieldInput>& inputs,
                                          int depth) {
  s->fields.reserve(inputs.size());
  for (const FieldInput& in : inputs) {
    if (!IsExportedName(in.name)) continue;
    parseField(s, in, depth);
  }
  // Runs once all fields are in the list, since which field wins a name depends on comparing them.
  registerFields(s);
  return s;
}

void GormSchemaParser::registerFields(GormSchema* s) {
  for (FieldIndex* index : {&s->by_db_name, &s->by_name, &s->by_bind_name}) {
    index->Reserve(s->fields.size());
  }
  for (GormField* f : s->fields) {
    // A field of unknown type gets a column name too, so look-ups can find it although is_column()
    // is false.
    if (f->db_name.empty() && f->data_type != DataState::kEmpty) {
      f->db_name = GormColumnName(f->name);
    }
    const std::string_view bind = f->BindName();
    const bool perms = f->creatable || f->updatable || f->readable;
    if (!f->db_name.empty()) {
      // `v` keeps the previous holder after the slot is overwritten. If Base.ID (depth 2) comes
      // before the model's own ID (depth 1), the second takes over column "id"; in the opposite
      // order the first stays.
      GormField*& slot = s->by_db_name.Slot(f->db_name);
      GormField* v = slot;
      // Nonexistence, or the shortest path, or the first met wins.
      if (v == nullptr || (perms && f->depth < v->depth)) {
        slot = f;
        s->by_name.Put(f->name, f);
        s->by_bind_name.Put(bind, f);
        if (v != nullptr && v->primary_key) {
          // The displaced field must give up its place in the primary key, or the key would list
          // the same column twice.
          std::erase_if(s->primary_fields, [&](const GormField* p) {
            return p->db_name == v->db_name;
          });
        }
        if (f->primary_key) s->primary_fields.push_back(f);
        continue;  // GORM's second look finds the field just stored
      }
    }
    // Reached by fields without a column and by those that lost theirs. They take a name only if
    // it is free or held by a field tagged "-".
    if (GormField*& of = s->by_name.Slot(f->name);
        of == nullptr || of->settings().Get("-") == "-") {
      of = f;
    }
    if (GormField*& of = s->by_bind_name.Slot(bind);
        of == nullptr || of->settings().Get("-") == "-") {
      of = f;
    }
  }

  // The second look-up matters when the field ID has another column, such as "uid": "id" then
  // matches nothing, but the Go name "ID" does.
  GormField* id = s->LookUpField("id");
  if (id == nullptr) id = s->LookUpField("ID");
  if (id != nullptr) {
    if (id->primary_key) {
      // An id that is part of a composite key is preferred over the other parts. One not marked
      // primary becomes the key only if no other field is; otherwise it stays an ordinary column.
      s->prioritized_primary_field = id;
    } else if (s->primary_fields.empty()) {
      id->primary_key = true;
      s->prioritized_primary_field = id;
      s->primary_fields.push_back(id);
    }
  }
  if (s->prioritized_primary_field == nullptr) {
    if (s->primary_fields.size() == 1) {
      s->prioritized_primary_field = s->primary_fields.front();
    } else if (atLeast(release::kAutoIncrementPrioritized)) {
      // With several primary fields and no preferred id, the first auto-increment one is chosen.
      // If there is none, or the release is older, the pointer stays null, which users of the
      // schema must allow for.
      for (GormField* f : s->primary_fields) {
        if (f->auto_increment) {
          s->prioritized_primary_field = f;
          break;
        }
      }
    }
  }
}

}  // namespace mw::gormschema
