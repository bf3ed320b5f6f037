#include "tagparser/parser.h"

#include "support/goFormat.h"
#include "support/utf8.h"

namespace mw::tagparser {
namespace {

constexpr std::string_view kUnclosedQuote = "unclosed backtick in tag";
constexpr std::string_view kShortContent = "Invalid `%s` tag syntax";
constexpr std::string_view kUnquotedContent =
    "`%s` tag value must be in quotation marks";
constexpr std::string_view kEmptyParamName =
    "invalid param with empty name and value \"%s\"";
constexpr std::string_view kDuplicatedParam = "duplicated param \"%s\" in tag";

}  // namespace

bool NameSet::Insert(std::string_view name) {
  if (set_.empty()) {
    for (std::string_view seen : names_) {
      if (seen == name) return false;
    }
    names_.push_back(name);
    if (names_.size() > kLinearLimit) set_.insert(names_.begin(), names_.end());
    return true;
  }
  return set_.insert(name).second;
}

EscapedBackslashes findEscapedBackslashesIndexes(std::string_view s) {
  EscapedBackslashes out;
  size_t i = s.find("\\\\");
  while (i != std::string_view::npos) {
    out.escaped.push_back(i);
    out.ignored.push_back(i + 1);
    if (i + 2 >= s.size()) break;
    i = s.find("\\\\", i + 2);
  }
  return out;
}

Result<std::vector<std::string>> splitTagItems(std::string_view content,
                                               bool trim_spaces,
                                               std::string_view backticks,
                                               std::string_view delimiters,
                                               bool delete_escaped_symbols) {
  const EscapedBackslashes pairs = findEscapedBackslashesIndexes(content);
  // Both offset lists ascend, as does p: a cursor into each replaces a
  // membership search.
  size_t next_escaped = 0;
  size_t next_ignored = 0;
  bool prev_ignored = false;  // the byte at p-1 was the second of a pair

  std::vector<std::string> items;
  std::string current;
  std::string open_quotes;  // stack of the quote characters of open groups

  // The sets hold one or two characters: a plain loop beats a memchr call
  // per byte, which showed as a quarter of the parse time.
  auto contains = [](std::string_view set, char c) {
    for (char s : set) {
      if (s == c) return true;
    }
    return false;
  };
  auto finish_item = [&] {
    if (current.empty()) return;
    if (trim_spaces) {
      items.emplace_back(TrimSpace(current));
    } else {
      items.push_back(current);
    }
    current.clear();
  };

  // Only backslashes, quotes and delimiters take part in the rules below;
  // every other byte is appended as it is, a run at a time.
  auto is_plain = [&](char c) {
    return c != '\\' && !contains(backticks, c) && !contains(delimiters, c);
  };

  for (size_t p = 0; p < content.size(); p++) {
    const char c = content[p];
    if (is_plain(c)) {
      size_t run_end = p + 1;
      while (run_end < content.size() && is_plain(content[run_end])) run_end++;
      current.append(content.substr(p, run_end - p));
      prev_ignored = false;
      p = run_end - 1;
      continue;
    }
    if (next_escaped < pairs.escaped.size() && pairs.escaped[next_escaped] == p) {
      next_escaped++;
      current += c;
      prev_ignored = false;
      continue;
    }
    if (next_ignored < pairs.ignored.size() && pairs.ignored[next_ignored] == p) {
      next_ignored++;
      if (!delete_escaped_symbols) current += c;
      prev_ignored = true;
      continue;
    }
    // A backslash escapes c unless it is itself the escaped half of a pair.
    const bool prior_backslash = p != 0 && content[p - 1] == '\\' && !prev_ignored;
    prev_ignored = false;
    const bool is_quote = contains(backticks, c);

    if (prior_backslash && is_quote && delete_escaped_symbols) {
      // The escaped quote replaces its backslash and groups nothing.
      if (!current.empty()) current.pop_back();
      current += c;
    } else if (is_quote && !prior_backslash) {
      if (!open_quotes.empty() && open_quotes.back() == c) {
        open_quotes.pop_back();
      } else {
        open_quotes.push_back(c);
      }
      current += c;  // quotes stay in the item; values unquote later
    } else if (open_quotes.empty() && !prior_backslash && contains(delimiters, c)) {
      finish_item();
    } else {
      current += c;
    }
  }
  finish_item();
  if (!open_quotes.empty()) {
    return Status::InvalidArgument(std::string(kUnclosedQuote));
  }

  // An escaped delimiter kept its backslash so far; now it becomes plain.
  for (std::string& item : items) {
    if (item.find('\\') == std::string::npos) continue;
    std::string out;
    out.reserve(item.size());
    for (size_t i = 0; i < item.size(); i++) {
      if (item[i] == '\\' && i + 1 < item.size() && contains(delimiters, item[i + 1])) {
        continue;
      }
      out += item[i];
    }
    item = std::move(out);
  }
  return items;
}

std::string_view unquoteParamValue(std::string_view value) {
  if (value.size() >= 2 && value.front() == value.back() &&
      (value.front() == '\'' || value.front() == '"')) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

Result<std::string_view> unquoteTagContent(std::string_view name,
                                           std::string_view content) {
  if (content.size() < 2) {
    return Status::InvalidArgument(GoFormat(kShortContent, name));
  }
  if (content.front() == '"' && content.back() == '"') {
    return content.substr(1, content.size() - 2);
  }
  return Status::InvalidArgument(GoFormat(kUnquotedContent, name));
}

Result<Tag> parseTagItems(std::string_view name,
                          const std::vector<std::string>& items,
                          char args_delimiter, bool trim_spaces) {
  Tag tag;
  tag.name = name;
  NameSet seen;
  for (const std::string& item_text : items) {
    const std::string_view item = item_text;
    const size_t colon = item.find(':');
    if (colon == std::string_view::npos) {
      tag.options.emplace_back(trim_spaces ? TrimSpace(item) : item);
      continue;
    }
    std::string_view param_name = item.substr(0, colon);
    std::string_view param_value = item.substr(colon + 1);
    if (trim_spaces) {
      param_name = TrimSpace(param_name);
      param_value = TrimSpace(param_value);
    }
    param_value = unquoteParamValue(param_value);
    if (param_name.empty()) {
      return Status::InvalidArgument(GoFormat(kEmptyParamName, param_value));
    }
    if (!seen.Insert(param_name)) {
      return Status::InvalidArgument(GoFormat(kDuplicatedParam, param_name));
    }
    TagParam param;
    param.Name = param_name;
    param.Value = param_value;
    size_t start = 0;
    for (;;) {
      const size_t cut = param_value.find(args_delimiter, start);
      if (cut == std::string_view::npos) {
        param.Args.emplace_back(param_value.substr(start));
        break;
      }
      param.Args.emplace_back(param_value.substr(start, cut - start));
      start = cut + 1;
    }
    tag.params.push_back(std::move(param));
  }
  return tag;
}

}  // namespace mw::tagparser
