#include "driver/commandLine.h"

#include <iterator>
#include <memory>
#include <vector>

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

enum class Kind : uint8_t { kBool, kInt, kString };

// One core flag: all there is to know about it. The enable flags are made
// from the suite, -V by VersionValue.
struct CoreFlag {
  std::string_view name;
  Kind kind;
  std::string_view usage;
  // The member of the run's options that takes the value, whose initial
  // value is the flag's default. None for the flags that have no effect
  // (default false or empty) and for -flags.
  bool StandaloneOptions::*bool_option = nullptr;
  long long StandaloneOptions::*int_option = nullptr;
  std::string StandaloneOptions::*string_option = nullptr;
  // -flags: describe the flags to go vet instead of running.
  bool describes_flags = false;
  // Configures a standalone run only: go vet must not hand it to the tool,
  // so -flags does not offer it.
  bool standalone_only = false;
};

constexpr CoreFlag kCoreFlags[] = {
    {.name = "all", .kind = Kind::kBool, .usage = "no effect (deprecated)"},
    {.name = "c",
     .kind = Kind::kInt,
     .usage = "display offending line with this many lines of context",
     .int_option = &StandaloneOptions::context},
    {.name = "cpuprofile",
     .kind = Kind::kString,
     .usage = "write CPU profile to this file",
     .string_option = &StandaloneOptions::cpuprofile,
     .standalone_only = true},
    {.name = "debug",
     .kind = Kind::kString,
     .usage = "debug flags, any subset of \"fpstv\"",
     .string_option = &StandaloneOptions::debug,
     .standalone_only = true},
    {.name = "fix",
     .kind = Kind::kBool,
     .usage = "apply all suggested fixes",
     .bool_option = &StandaloneOptions::fix,
     .standalone_only = true},
    {.name = "flags",
     .kind = Kind::kBool,
     .usage = "print analyzer flags in JSON",
     .describes_flags = true},
    {.name = "json",
     .kind = Kind::kBool,
     .usage = "emit JSON output",
     .bool_option = &StandaloneOptions::json},
    {.name = "memprofile",
     .kind = Kind::kString,
     .usage = "write memory profile to this file",
     .string_option = &StandaloneOptions::memprofile,
     .standalone_only = true},
    {.name = "source", .kind = Kind::kBool, .usage = "no effect (deprecated)"},
    {.name = "tags", .kind = Kind::kString, .usage = "no effect (deprecated)"},
    {.name = "test",
     .kind = Kind::kBool,
     .usage = "indicates whether test files should be analyzed, too",
     .bool_option = &StandaloneOptions::tests},
    {.name = "trace",
     .kind = Kind::kString,
     .usage = "write trace log to this file",
     .string_option = &StandaloneOptions::trace,
     .standalone_only = true},
    {.name = "v", .kind = Kind::kBool, .usage = "no effect (deprecated)"},
};

// The storage a FlagSet gave one core flag.
struct Registered {
  bool* b = nullptr;
  int64_t* i = nullptr;
  std::string* s = nullptr;
};

// Registers every core flag, with the options' initial values as defaults,
// in the order of kCoreFlags.
std::vector<Registered> registerCoreFlags(FlagSet& flags) {
  const StandaloneOptions defaults;
  std::vector<Registered> out;
  for (const CoreFlag& f : kCoreFlags) {
    std::string name(f.name);
    std::string usage(f.usage);
    Registered& r = out.emplace_back();
    switch (f.kind) {
      case Kind::kBool:
        r.b = flags.Bool(name, f.bool_option && defaults.*f.bool_option, usage);
        break;
      case Kind::kInt:
        r.i = flags.Int(name, f.int_option ? defaults.*f.int_option : 0, usage);
        break;
      case Kind::kString:
        r.s = flags.String(
            name, f.string_option ? defaults.*f.string_option : "", usage);
        break;
    }
  }
  return out;
}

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
    bool keep =
        any_true ? enabled[i] == true : !(any_false && enabled[i] == false);
    if (keep) selected.push_back(suite[i]);
  }
  return selected;
}

std::string FlagsDescription(const FlagSet& flags) {
  JsonValue list = JsonValue::Array();
  flags.VisitAll([&](const Flag& f) {
    for (const CoreFlag& core : kCoreFlags) {
      if (core.name == f.name && core.standalone_only) return;
    }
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
  const std::vector<Registered> values = registerCoreFlags(flags);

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

  CommandLine& cl = parsed.command_line;
  for (size_t i = 0; i < std::size(kCoreFlags); i++) {
    const CoreFlag& f = kCoreFlags[i];
    const Registered& v = values[i];
    if (f.describes_flags && *v.b) {
      console.Out(FlagsDescription(flags));
      parsed.exit_status = kExitOk;
      return parsed;
    }
    if (f.bool_option) cl.options.*f.bool_option = *v.b;
    if (f.int_option) cl.options.*f.int_option = *v.i;
    if (f.string_option) cl.options.*f.string_option = *v.s;
  }

  std::vector<std::optional<bool>> states;
  for (const auto& e : enable) states.push_back(e->state());
  cl.selected = SelectAnalyzers(suite, states);
  cl.remaining = std::move(result.remaining);
  // Analyzer flags would be listed as "name.flag"; help shows only the
  // core ones, with the values just parsed as their defaults.
  cl.help_listing = flags.Listing(ListingDefaults::kCurrent, [](const Flag& f) {
    return f.name.find('.') == std::string::npos;
  });
  return parsed;
}

}  // namespace mw::driver
