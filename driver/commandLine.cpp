#include "driver/commandLine.h"

#include <map>
#include <memory>

#include "driver/exitStatus.h"
#include "driver/versionLine.h"
#include "support/goFormat.h"
#include "support/jsonWriter.h"

namespace mw::driver {

namespace {

// The analyzer enable flag: unset, true or false. Unset and true both read
// "true", so the listing never shows a default for it.
class TriStateValue : public FlagValue {
 public:
  Status Set(std::string_view text) override {
    std::optional<bool> b = ParseGoBool(text);
    // The flag package wraps this as "invalid boolean value %q for -%s: %v".
    if (!b.has_value()) return Status::InvalidArgument("want true or false");
    state_ = *b;
    return Status::Ok();
  }
  std::string String() const override {
    return state_.has_value() && !*state_ ? "false" : "true";
  }
  std::string ZeroString() const override { return "true"; }
  bool IsBoolFlag() const override { return true; }

  std::optional<bool> state() const { return state_; }

 private:
  std::optional<bool> state_;
};

// -V: boolean-like, so "-V" alone is "-V=true". Any value stops parsing at
// once; the caller then prints the version line (for "full") or rejects
// the value. The executable's path is looked up here because a path that
// cannot be found is a flag error like any bad value.
class VersionValue : public FlagValue {
 public:
  Status Set(std::string_view text) override {
    value_ = std::string(text);
    if (value_ == "full") {
      Result<std::string> path = ExecutablePath();
      if (!path.ok()) return path.status();
      path_ = std::move(path).value();
    }
    return Status::Ok();
  }
  std::string String() const override { return ""; }
  std::string ZeroString() const override { return ""; }
  bool IsBoolFlag() const override { return true; }
  bool StopsParsing() const override { return true; }

  const std::string& value() const { return value_; }
  const std::string& path() const { return path_; }

 private:
  std::string value_;
  std::string path_;
};

// The flags that `go vet` must not hand to the tool: they configure a
// standalone run only.
bool HiddenFromVet(std::string_view name) {
  return name == "debug" || name == "cpuprofile" || name == "memprofile" ||
         name == "trace" || name == "fix";
}

// The core flags, in one table; the enable flags are made from the suite.
enum class Kind { kBool, kInt, kString };
struct CoreFlag {
  std::string_view name;
  Kind kind;
  std::string_view bool_or_string_default;  // "true"/"false" or the text
  int64_t int_default;
  std::string_view usage;
};

constexpr CoreFlag kCoreFlags[] = {
    {"all", Kind::kBool, "false", 0, "no effect (deprecated)"},
    {"c", Kind::kInt, "", -1,
     "display offending line with this many lines of context"},
    {"cpuprofile", Kind::kString, "", 0, "write CPU profile to this file"},
    {"debug", Kind::kString, "", 0, "debug flags, any subset of \"fpstv\""},
    {"fix", Kind::kBool, "false", 0, "apply all suggested fixes"},
    {"flags", Kind::kBool, "false", 0, "print analyzer flags in JSON"},
    {"json", Kind::kBool, "false", 0, "emit JSON output"},
    {"memprofile", Kind::kString, "", 0, "write memory profile to this file"},
    {"source", Kind::kBool, "false", 0, "no effect (deprecated)"},
    {"tags", Kind::kString, "", 0, "no effect (deprecated)"},
    {"test", Kind::kBool, "true", 0,
     "indicates whether test files should be analyzed, too"},
    {"trace", Kind::kString, "", 0, "write trace log to this file"},
    {"v", Kind::kBool, "false", 0, "no effect (deprecated)"},
};

struct Registered {
  std::map<std::string_view, bool*> bools;
  std::map<std::string_view, int64_t*> ints;
  std::map<std::string_view, std::string*> strings;
};

std::string UsageListing(const FlagSet& flags, std::string_view argv0) {
  return GoFormat("Usage of %s:\n", argv0) + flags.Listing();
}

}  // namespace

std::vector<const analysis::Analyzer*> SelectAnalyzers(
    std::span<const analysis::Analyzer* const> suite,
    std::span<const std::optional<bool>> enabled) {
  bool any_true = false;
  bool any_false = false;
  for (const std::optional<bool>& e : enabled) {
    if (e == true) any_true = true;
    if (e == false) any_false = true;
  }
  std::vector<const analysis::Analyzer*> selected;
  for (size_t i = 0; i < suite.size(); ++i) {
    bool keep = any_true ? enabled[i] == true
                         : !(any_false && enabled[i] == false);
    if (keep) selected.push_back(suite[i]);
  }
  return selected;
}

std::string FlagsDescription(const FlagSet& flags) {
  JsonValue list = JsonValue::Array();
  flags.VisitAll([&](const Flag& f) {
    if (HiddenFromVet(f.name)) return;
    JsonValue& item = list.Append(JsonValue::Object());
    item.Set("Name", JsonValue::String(f.name));
    item.Set("Bool", JsonValue::Bool(f.value->IsBoolFlag()));
    item.Set("Usage", JsonValue::String(f.usage));
  });
  return JsonText(list, JsonStyle::kIndented);
}

ParsedCommandLine ParseCommandLine(
    const Console& console, std::string_view argv0,
    std::span<const std::string> args,
    std::span<const analysis::Analyzer* const> suite) {
  ParsedCommandLine parsed;
  FlagSet flags;

  std::vector<std::unique_ptr<TriStateValue>> enable;
  for (const analysis::Analyzer* a : suite) {
    enable.push_back(std::make_unique<TriStateValue>());
    flags.Var(enable.back().get(), std::string(a->name),
              "enable " + std::string(a->name) + " analysis");
  }
  VersionValue version;
  flags.Var(&version, "V", "print version and exit");
  Registered reg;
  for (const CoreFlag& f : kCoreFlags) {
    std::string name(f.name);
    std::string usage(f.usage);
    switch (f.kind) {
      case Kind::kBool:
        reg.bools[f.name] = flags.Bool(name, f.bool_or_string_default == "true",
                                       usage);
        break;
      case Kind::kInt:
        reg.ints[f.name] = flags.Int(name, f.int_default, usage);
        break;
      case Kind::kString:
        reg.strings[f.name] = flags.String(
            name, std::string(f.bool_or_string_default), usage);
        break;
    }
  }

  ParseResult result = flags.Parse(args);
  switch (result.outcome) {
    case ParseOutcome::kOk:
      break;
    case ParseOutcome::kError:
      console.Err(result.error + "\n" + UsageListing(flags, argv0));
      parsed.exit_status = kExitBadCommandLine;
      return parsed;
    case ParseOutcome::kHelp:
      console.Err(UsageListing(flags, argv0));
      parsed.exit_status = kExitOk;
      return parsed;
    case ParseOutcome::kStopped: {
      // Only -V stops parsing.
      if (version.value() != "full") {
        console.Log(GoFormat("unsupported flag value: -V=%s (use -V=full)",
                             version.value()));
        parsed.exit_status = kExitError;
        return parsed;
      }
      Result<std::string> digest = FileSha256(version.path());
      if (!digest.ok()) {
        console.Log(digest.status().message());
        parsed.exit_status = kExitError;
        return parsed;
      }
      console.Out(VersionLine(version.path(), digest.value()));
      parsed.exit_status = kExitOk;
      return parsed;
    }
  }

  if (*reg.bools["flags"]) {
    console.Out(FlagsDescription(flags));
    parsed.exit_status = kExitOk;
    return parsed;
  }

  std::vector<std::optional<bool>> states;
  for (const auto& e : enable) states.push_back(e->state());
  CommandLine& cl = parsed.command_line;
  cl.selected = SelectAnalyzers(suite, states);
  cl.remaining = std::move(result.remaining);
  cl.options.tests = *reg.bools["test"];
  cl.options.json = *reg.bools["json"];
  cl.options.fix = *reg.bools["fix"];
  cl.options.context = *reg.ints["c"];
  cl.options.debug = *reg.strings["debug"];
  cl.options.cpuprofile = *reg.strings["cpuprofile"];
  cl.options.memprofile = *reg.strings["memprofile"];
  cl.options.trace = *reg.strings["trace"];
  // Analyzer flags would be listed as "name.flag"; help shows only the
  // core ones, with the values just parsed as their defaults.
  cl.help_listing = flags.Listing(
      ListingDefaults::kCurrent,
      [](const Flag& f) { return f.name.find('.') == std::string::npos; });
  return parsed;
}

}  // namespace mw::driver
