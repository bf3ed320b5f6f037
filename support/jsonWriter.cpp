// JSON text as Go's encoding/json writes it. The indented form is what
// MarshalIndent(v, "", "\t") gives: a newline and one tab per level after
// each opening bracket and comma, ": " after keys, and empty containers as
// "{}" and "[]".

#include "support/jsonWriter.h"

#include <algorithm>
#include <cassert>
#include <numeric>
#include <utility>

#include "support/utf8.h"

namespace mw {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// `depth` must not be negative: the cast to size_t would turn -1 into a huge tab count.
void newline(std::string* out, int depth) {
  out->push_back('\n');
  out->append(static_cast<size_t>(depth), '\t');
}

// Recurses once per nesting level. The caller has already placed the output where v starts, so
// nothing is written before the opening bracket; `depth` is the level of the line v starts on. For
// {"a":[1]} at depth 0, the key gets one tab, the 1 two tabs, the ']' one tab and the '}' none.
void appendValue(std::string* out, const JsonValue& v, JsonStyle style,
                 int depth) {
  const bool indent = style == JsonStyle::kIndented;
  switch (v.kind()) {
    case JsonValue::Kind::kNull:
      out->append("null");
      return;
    case JsonValue::Kind::kBool:
      out->append(v.bool_value() ? "true" : "false");
      return;
    case JsonValue::Kind::kInt:
      out->append(std::to_string(v.int_value()));
      return;
    case JsonValue::Kind::kString:
      AppendJsonString(out, v.string_value());
      return;
    case JsonValue::Kind::kArray:
    case JsonValue::Kind::kObject: {
      const bool object = v.kind() == JsonValue::Kind::kObject;
      out->push_back(object ? '{' : '[');
      for (size_t i = 0; i < v.size(); ++i) {
        if (i > 0) out->push_back(',');
        if (indent) newline(out, depth + 1);
        if (object) {
          AppendJsonString(out, v.key_at(i));
          out->append(indent ? ": " : ":");
        }
        appendValue(out, v.at(i), style, depth + 1);
      }
      // The closing bracket goes back to the opening line's level; an empty container skips this
      // line break and so stays "{}" or "[]".
      if (indent && v.size() > 0) newline(out, depth);
      out->push_back(object ? '}' : ']');
      return;
    }
  }
}

}  // namespace

JsonValue JsonValue::Bool(bool b) {
  JsonValue v;
  v.kind_ = Kind::kBool;
  v.bool_ = b;
  return v;
}

JsonValue JsonValue::Int(int64_t i) {
  JsonValue v;
  v.kind_ = Kind::kInt;
  v.int_ = i;
  return v;
}

JsonValue JsonValue::String(std::string s) {
  JsonValue v;
  v.kind_ = Kind::kString;
  v.str_ = std::move(s);
  return v;
}

JsonValue JsonValue::Array() {
  JsonValue v;
  v.kind_ = Kind::kArray;
  return v;
}

JsonValue JsonValue::Object() {
  JsonValue v;
  v.kind_ = Kind::kObject;
  return v;
}

// The returned reference points into items_, so a later addition to this same value may reallocate
// the vector and leave it dangling.
JsonValue& JsonValue::Append(JsonValue v) {
  assert(kind_ == Kind::kArray);
  items_.push_back(std::move(v));
  return items_.back();
}

// Replacing a member leaves keys_ untouched, which is how the key keeps its place. A new member is
// pushed to both lists, since index i must name the same member in each.
JsonValue& JsonValue::Set(std::string_view key, JsonValue v) {
  if (JsonValue* existing = Find(key)) {
    *existing = std::move(v);
    return *existing;
  }
  keys_.emplace_back(key);
  items_.push_back(std::move(v));
  return items_.back();
}

// Nothing checks that the key is new: a duplicate would be written out twice, while Find would
// return only the first.
JsonValue& JsonValue::Add(std::string_view key, JsonValue v) {
  assert(kind_ == Kind::kObject);
  keys_.emplace_back(key);
  items_.push_back(std::move(v));
  return items_.back();
}

// A linear scan in insertion order. The pointer is valid only until a member is added or the keys
// are sorted.
const JsonValue* JsonValue::Find(std::string_view key) const {
  assert(kind_ == Kind::kObject);
  for (size_t i = 0; i < keys_.size(); ++i) {
    if (keys_[i] == key) return &items_[i];
  }
  return nullptr;
}

JsonValue* JsonValue::Find(std::string_view key) {
  return const_cast<JsonValue*>(std::as_const(*this).Find(key));
}

// When the key exists, `initial` is dropped and the stored member is returned whatever its kind,
// so a caller that goes on to Append or Set relies on that kind.
JsonValue& JsonValue::GetOrAdd(std::string_view key, JsonValue initial) {
  if (JsonValue* existing = Find(key)) return *existing;
  keys_.emplace_back(key);
  items_.push_back(std::move(initial));
  return items_.back();
}

void JsonValue::SortKeys(bool recursive) {
  // Arrays are entered too, because objects may sit inside them; their elements keep their order.
  if (recursive) {
    for (JsonValue& item : items_) {
      if (item.kind_ == Kind::kObject || item.kind_ == Kind::kArray) {
        item.SortKeys(true);
      }
    }
  }
  if (kind_ != Kind::kObject) return;
  // Sort an index and permute both lists by it; keys are unique, so the
  // order is total. std::string compares bytes as unsigned, like Go.
  std::vector<size_t> order(keys_.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return keys_[a] < keys_[b]; });
  std::vector<std::string> keys;
  std::vector<JsonValue> items;
  keys.reserve(order.size());
  items.reserve(order.size());
  for (size_t i : order) {
    // Each index occurs once in `order`, so no string or value is moved from twice.
    keys.push_back(std::move(keys_[i]));
    items.push_back(std::move(items_[i]));
  }
  keys_ = std::move(keys);
  items_ = std::move(items);
}

void AppendJson(std::string* out, const JsonValue& v, JsonStyle style,
                int depth) {
  appendValue(out, v, style, depth);
}

std::string JsonText(const JsonValue& v, JsonStyle style) {
  std::string out;
  AppendJson(&out, v, style);
  return out;
}

// Adds the open levels to the fixed starting depth: with depth_ 1 and two open containers, a line
// gets three tabs.
void JsonStream::newline(size_t extra) {
  mw::newline(out_, depth_ + static_cast<int>(extra));
}

// Separates a value from what precedes it. After Key, the comma and line break are already out, so
// only the flag is cleared; a value outside any container gets nothing; an array element gets a
// comma unless it is first, then its own line.
void JsonStream::beforeValue() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (levels_.empty()) return;
  Level& level = levels_.back();
  if (!level.empty) out_->push_back(',');
  level.empty = false;
  newline(levels_.size());
}

// beforeValue has to run before the push, so that the comma and the `empty` flag are those of the
// enclosing container, not the new one.
void JsonStream::begin(char open, bool object) {
  beforeValue();
  out_->push_back(open);
  levels_.push_back(Level{object});
}

// Needs an open container. `empty` is read before the pop discards it, and the line break comes
// after the pop, so that the bracket lines up with the line that opened it.
void JsonStream::end(char close) {
  const bool empty = levels_.back().empty;
  levels_.pop_back();
  if (!empty) newline(levels_.size());
  out_->push_back(close);
}

// Needs an open object, and the next call must write this key's value: after_key_ makes
// beforeValue leave out the separator there.
void JsonStream::Key(std::string_view key) {
  Level& level = levels_.back();
  if (!level.empty) out_->push_back(',');
  level.empty = false;
  newline(levels_.size());
  AppendJsonString(out_, key);
  out_->append(": ");
  after_key_ = true;
}

void JsonStream::String(std::string_view s) {
  beforeValue();
  AppendJsonString(out_, s);
}

void JsonStream::Int(int64_t v) {
  beforeValue();
  out_->append(std::to_string(v));
}

void AppendJsonString(std::string* out, std::string_view s) {
  out->push_back('"');
  size_t start = 0;  // first byte not yet copied
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      if (b >= 0x20 && b != '"' && b != '\\' && b != '<' && b != '>' &&
          b != '&') {
        ++i;
        continue;
      }
      out->append(s.substr(start, i - start));
      switch (b) {
        case '"': out->append("\\\""); break;
        case '\\': out->append("\\\\"); break;
        case '\b': out->append("\\b"); break;
        case '\f': out->append("\\f"); break;
        case '\n': out->append("\\n"); break;
        case '\r': out->append("\\r"); break;
        case '\t': out->append("\\t"); break;
        default:
          // Other control bytes, and < > & so that the text is safe to
          // embed in HTML, as Go's default encoder does.
          out->append("\\u00");
          // The byte is below 0x80, so two hex digits after "00" suffice: '<' is 0x3C and gives
          // '3' and 'c'.
          out->push_back(kHex[b >> 4]);
          out->push_back(kHex[b & 0xF]);
          break;
      }
      start = ++i;
      continue;
    }
    // Go writes \ufffd for each byte that starts no valid sequence and
    // goes on with the next byte.
    const DecodedRune d = DecodeRune(s.substr(i));
    // The size tells an invalid byte from a genuine U+FFFD in the input, which takes three bytes
    // and is copied unchanged.
    if (d.rune == kRuneError && d.size == 1) {
      out->append(s.substr(start, i - start));
      out->append("\\ufffd");
      start = ++i;
      continue;
    }
    // U+2028 and U+2029 end lines in JavaScript.
    if (d.rune == 0x2028 || d.rune == 0x2029) {
      out->append(s.substr(start, i - start));
      out->append(d.rune == 0x2028 ? "\\u2028" : "\\u2029");
      start = i += d.size;
      continue;
    }
    i += d.size;
  }
  out->append(s.substr(start));
  out->push_back('"');
}

}  // namespace mw
