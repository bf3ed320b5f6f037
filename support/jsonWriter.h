// JsonValue and its writer: JSON text byte for byte as Go's encoding/json
// writes it, indented (MarshalIndent(v, "", "\t")) or compact (Marshal).
//
// A JsonValue is a small tree: null, a boolean, a 64-bit integer, a string,
// an array or an object whose keys keep their insertion order (callers that
// need Go's map order call SortKeys). Strings hold bytes as given; the
// writer escapes them as Go does, invalid UTF-8 included. A value is a plain
// owning type, used by one thread at a time.

#ifndef MODELWARDEN_SUPPORT_JSONWRITER_H_
#define MODELWARDEN_SUPPORT_JSONWRITER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mw {

class JsonValue {
 public:
  enum class Kind : uint8_t { kNull, kBool, kInt, kString, kArray, kObject };

  JsonValue() = default;  // null
  static JsonValue Bool(bool b);
  static JsonValue Int(int64_t v);
  static JsonValue String(std::string s);
  static JsonValue Array();
  static JsonValue Object();

  Kind kind() const { return kind_; }
  bool bool_value() const { return bool_; }
  int64_t int_value() const { return int_; }
  const std::string& string_value() const { return str_; }
  // Elements of an array, members of an object.
  size_t size() const { return items_.size(); }

  // Arrays: adds v at the end and returns the stored element.
  JsonValue& Append(JsonValue v);
  const JsonValue& at(size_t i) const { return items_[i]; }
  JsonValue& at(size_t i) { return items_[i]; }

  // Objects: a new key goes at the end; an existing key keeps its place and
  // gets the new value. Returns the stored member value.
  JsonValue& Set(std::string_view key, JsonValue v);
  // Objects: adds a member whose key the caller knows to be new, without
  // the look-up Set makes, so that building a large object stays linear.
  // Returns the stored member value.
  JsonValue& Add(std::string_view key, JsonValue v);
  // The member of that key, or null when there is none.
  const JsonValue* Find(std::string_view key) const;
  JsonValue* Find(std::string_view key);
  // The member of that key, added as `initial` when missing: builds nested
  // trees such as package -> analyzer -> diagnostics in one line each.
  JsonValue& GetOrAdd(std::string_view key, JsonValue initial);
  const std::string& key_at(size_t i) const { return keys_[i]; }
  // Orders this object's keys by bytes, as Go writes maps; `recursive` also
  // orders every object below.
  void SortKeys(bool recursive = false);

 private:
  Kind kind_ = Kind::kNull;
  bool bool_ = false;
  int64_t int_ = 0;
  std::string str_;
  std::vector<std::string> keys_;  // objects only, parallel to items_
  std::vector<JsonValue> items_;
};

enum class JsonStyle : uint8_t {
  kIndented,  // MarshalIndent(v, "", "\t"): one member per line, tabs
  kCompact,   // Marshal: no blanks at all
};

// Appends v as JSON text, with no final newline (as Go's Marshal). With
// `depth`, an indented value is written as if it stood that many levels
// deep in an enclosing document (its members one tab further in), so that
// a long array can be written one element at a time.
void AppendJson(std::string* out, const JsonValue& v,
                JsonStyle style = JsonStyle::kIndented, int depth = 0);
std::string JsonText(const JsonValue& v,
                     JsonStyle style = JsonStyle::kIndented);

// Indented JSON text written straight into a string, for a document too
// large to build as a JsonValue first: the same bytes as AppendJson of the
// tree the calls describe (kIndented). Objects and arrays are opened and
// closed, members named with Key before their value; `depth` is where the
// first value stands in an enclosing document. One thread at a time.
class JsonStream {
 public:
  explicit JsonStream(std::string* out, int depth = 0)
      : out_(out), depth_(depth) {}

  void BeginObject() { begin('{', true); }
  void EndObject() { end('}'); }
  void BeginArray() { begin('[', false); }
  void EndArray() { end(']'); }
  void Key(std::string_view key);
  void String(std::string_view s);
  void Int(int64_t v);

 private:
  struct Level {
    bool object;
    bool empty = true;
  };
  void beforeValue();
  void begin(char open, bool object);
  void end(char close);
  void newline(size_t extra);

  std::string* out_;
  int depth_;
  std::vector<Level> levels_;
  bool after_key_ = false;
};

// Appends s in double quotes with Go's escapes: \" \\ \b \f \n \r \t, other
// bytes below 0x20 as \u00xx, < > & as \u003c \u003e \u0026, U+2028 and
// U+2029 as \u2028 \u2029, and \ufffd for each byte of invalid UTF-8.
void AppendJsonString(std::string* out, std::string_view s);

}  // namespace mw

#endif  // MODELWARDEN_SUPPORT_JSONWRITER_H_
