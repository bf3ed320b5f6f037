#include "driver/vetConfig.h"

#include <simdjson.h>

#include <algorithm>
#include <cctype>

namespace mw::driver {
namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

enum class FieldKind : uint8_t { kString, kBool, kStringList, kStringMap, kBoolMap };

struct FieldInfo {
  std::string_view name;
  FieldKind kind;
};

// The fields of VetConfig in declaration order; fieldRef below maps the same
// index to the member.
constexpr FieldInfo kFields[] = {
    {"ID", FieldKind::kString},
    {"Compiler", FieldKind::kString},
    {"Dir", FieldKind::kString},
    {"ImportPath", FieldKind::kString},
    {"GoVersion", FieldKind::kString},
    {"GoFiles", FieldKind::kStringList},
    {"NonGoFiles", FieldKind::kStringList},
    {"IgnoredFiles", FieldKind::kStringList},
    {"ModulePath", FieldKind::kString},
    {"ModuleVersion", FieldKind::kString},
    {"ImportMap", FieldKind::kStringMap},
    {"PackageFile", FieldKind::kStringMap},
    {"Standard", FieldKind::kBoolMap},
    {"PackageVetx", FieldKind::kStringMap},
    {"VetxOnly", FieldKind::kBool},
    {"VetxOutput", FieldKind::kString},
    {"Stdout", FieldKind::kString},
    {"SucceedOnTypecheckFailure", FieldKind::kBool},
};

void* fieldRef(VetConfig& c, size_t index) {
  void* refs[] = {&c.ID,         &c.Compiler,      &c.Dir,
                  &c.ImportPath, &c.GoVersion,     &c.GoFiles,
                  &c.NonGoFiles, &c.IgnoredFiles,  &c.ModulePath,
                  &c.ModuleVersion, &c.ImportMap,  &c.PackageFile,
                  &c.Standard,   &c.PackageVetx,   &c.VetxOnly,
                  &c.VetxOutput, &c.Stdout,        &c.SucceedOnTypecheckFailure};
  static_assert(sizeof(refs) / sizeof(refs[0]) == std::size(kFields));
  return refs[index];
}

std::string_view goTypeName(FieldKind kind) {
  switch (kind) {
    case FieldKind::kString:
      return "string";
    case FieldKind::kBool:
      return "bool";
    case FieldKind::kStringList:
      return "[]string";
    case FieldKind::kStringMap:
      return "map[string]string";
    case FieldKind::kBoolMap:
      return "map[string]bool";
  }
  return "?";
}

// How encoding/json names a JSON value's kind in its type errors.
std::string_view jsonKindName(element_type t) {
  switch (t) {
    case element_type::ARRAY:
      return "array";
    case element_type::OBJECT:
      return "object";
    case element_type::STRING:
      return "string";
    case element_type::BOOL:
      return "bool";
    case element_type::NULL_VALUE:
      return "null";
    default:
      return "number";
  }
}

Status typeError(element_type got, std::string_view field, std::string_view type) {
  std::string msg = "json: cannot unmarshal ";
  msg += jsonKindName(got);
  msg += " into Go struct field Config.";
  msg += field;
  msg += " of type ";
  msg += type;
  return Status::InvalidArgument(std::move(msg));
}

// Whether a JSON key names `name` without regard to case, as encoding/json
// folds: ASCII letters by case, and KELVIN SIGN and LONG S onto k and s,
// the only other runes whose simple folding reaches an ASCII letter.
bool keyFoldsTo(std::string_view key, std::string_view name) {
  size_t i = 0;
  for (char want : name) {
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(want)));
    if (i >= key.size()) return false;
    const unsigned char c = static_cast<unsigned char>(key[i]);
    if (c < 0x80) {
      if (std::tolower(c) != lower) return false;
      ++i;
    } else if (key.substr(i, 3) == "\xE2\x84\xAA") {  // U+212A
      if (lower != 'k') return false;
      i += 3;
    } else if (key.substr(i, 2) == "\xC5\xBF") {  // U+017F
      if (lower != 's') return false;
      i += 2;
    } else {
      return false;
    }
  }
  return i == key.size();
}

// The index in kFields of the field that `key` names, or -1.
int fieldFor(std::string_view key) {
  for (size_t i = 0; i < std::size(kFields); ++i) {
    if (kFields[i].name == key) return static_cast<int>(i);
  }
  for (size_t i = 0; i < std::size(kFields); ++i) {
    if (keyFoldsTo(key, kFields[i].name)) return static_cast<int>(i);
  }
  return -1;
}

// Decodes one scalar into a text; null leaves it alone.
Status decodeString(element value, std::string_view field, std::string* out) {
  if (value.type() == element_type::NULL_VALUE) return Status::Ok();
  std::string_view s;
  if (value.get_string().get(s) != simdjson::SUCCESS) {
    return typeError(value.type(), field, "string");
  }
  out->assign(s);
  return Status::Ok();
}

Status decodeBool(element value, std::string_view field, bool* out) {
  if (value.type() == element_type::NULL_VALUE) return Status::Ok();
  bool b = false;
  if (value.get_bool().get(b) != simdjson::SUCCESS) {
    return typeError(value.type(), field, "bool");
  }
  *out = b;
  return Status::Ok();
}

Status decodeField(element value, const FieldInfo& info, void* target) {
  const element_type t = value.type();
  switch (info.kind) {
    case FieldKind::kString:
      return decodeString(value, info.name, static_cast<std::string*>(target));
    case FieldKind::kBool:
      return decodeBool(value, info.name, static_cast<bool*>(target));
    case FieldKind::kStringList: {
      auto* list = static_cast<std::vector<std::string>*>(target);
      if (t == element_type::NULL_VALUE) {
        list->clear();
        return Status::Ok();
      }
      simdjson::dom::array array;
      if (value.get_array().get(array) != simdjson::SUCCESS) {
        return typeError(t, info.name, goTypeName(info.kind));
      }
      list->clear();
      for (element item : array) {
        list->emplace_back();
        if (Status s = decodeString(item, info.name, &list->back()); !s.ok()) {
          return s;
        }
      }
      return Status::Ok();
    }
    case FieldKind::kStringMap:
    case FieldKind::kBoolMap: {
      const bool bools = info.kind == FieldKind::kBoolMap;
      if (t == element_type::NULL_VALUE) {
        if (bools) {
          static_cast<std::map<std::string, bool>*>(target)->clear();
        } else {
          static_cast<std::map<std::string, std::string>*>(target)->clear();
        }
        return Status::Ok();
      }
      simdjson::dom::object object;
      if (value.get_object().get(object) != simdjson::SUCCESS) {
        return typeError(t, info.name, goTypeName(info.kind));
      }
      // Entries are added to what an earlier duplicate key left, and a null
      // entry stores the zero value, as encoding/json does for maps.
      for (simdjson::dom::key_value_pair kv : object) {
        std::string key(kv.key);
        if (bools) {
          bool b = false;
          if (Status s = decodeBool(kv.value, info.name, &b); !s.ok()) return s;
          (*static_cast<std::map<std::string, bool>*>(target))[key] = b;
        } else {
          std::string text;
          if (Status s = decodeString(kv.value, info.name, &text); !s.ok()) {
            return s;
          }
          (*static_cast<std::map<std::string, std::string>*>(target))[key] =
              std::move(text);
        }
      }
      return Status::Ok();
    }
  }
  return Status::Internal("unknown field kind");
}

// encoding/json refuses a document nested deeper than this (the top-level
// value counts as one level); simdjson's own default is 1024. simdjson
// counts a level more for a container that holds a value than for an empty
// one, so it is given one level to spare and the limit is checked on the
// text.
constexpr int kMaxNestingDepth = 10000;

// How the text nests, read the way a JSON scanner reads it.
struct Nesting {
  bool in_string = false;  // the text stops inside a string
  int depth = 0;           // arrays and objects still open at the end
  char too_deep = 0;       // the bracket that first passes kMaxNestingDepth
};

Nesting scanNesting(std::string_view json) {
  Nesting n;
  for (size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (n.in_string) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        n.in_string = false;
      }
    } else if (c == '"') {
      n.in_string = true;
    } else if (c == '{' || c == '[') {
      if (++n.depth > kMaxNestingDepth && n.too_deep == 0) n.too_deep = c;
    } else if (c == '}' || c == ']') {
      --n.depth;
    }
  }
  return n;
}

// encoding/json's text for nesting past its limit.
std::string depthErrorText(const Nesting& n) {
  return std::string("invalid character '") + n.too_deep +
         "' exceeded max depth";
}

// A reader's text for a document that is not JSON at all: encoding/json's
// wording for input that ends too early or nests too deeply, simdjson's own
// description of the fault otherwise.
std::string syntaxErrorText(simdjson::error_code code, const Nesting& n) {
  if (code == simdjson::DEPTH_ERROR && n.too_deep != 0) {
    return depthErrorText(n);
  }
  if (code == simdjson::EMPTY || code == simdjson::INCOMPLETE_ARRAY_OR_OBJECT ||
      code == simdjson::UNCLOSED_STRING || n.in_string || n.depth > 0) {
    return "unexpected end of JSON input";
  }
  std::string text = simdjson::error_message(code);
  if (!text.empty()) {
    text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  }
  return "invalid JSON: " + text;
}

}  // namespace

Result<VetConfig> DecodeVetConfig(std::string_view json) {
  simdjson::dom::parser parser;
  if (parser.allocate(std::max<size_t>(json.size(), 64),
                      kMaxNestingDepth + 1) != simdjson::SUCCESS) {
    return Status::Internal("cannot allocate the JSON reader");
  }
  simdjson::padded_string padded(json);
  element doc;
  const Nesting nesting = scanNesting(json);
  if (auto code = parser.parse(padded).get(doc); code != simdjson::SUCCESS) {
    return Status::InvalidArgument(syntaxErrorText(code, nesting));
  }
  if (nesting.too_deep != 0) {
    return Status::InvalidArgument(depthErrorText(nesting));
  }
  VetConfig config;
  if (doc.type() == element_type::NULL_VALUE) return config;
  simdjson::dom::object object;
  if (doc.get_object().get(object) != simdjson::SUCCESS) {
    return Status::InvalidArgument(std::string("json: cannot unmarshal ") +
                                   std::string(jsonKindName(doc.type())) +
                                   " into Go value of type Config");
  }
  for (simdjson::dom::key_value_pair kv : object) {
    const int index = fieldFor(kv.key);
    if (index < 0) continue;  // not ours: ignored, as encoding/json does
    const FieldInfo& info = kFields[index];
    if (Status s = decodeField(kv.value, info, fieldRef(config, static_cast<size_t>(index)));
        !s.ok()) {
      return s;
    }
  }
  return config;
}

}  // namespace mw::driver
