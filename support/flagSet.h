// FlagSet: command-line flags parsed exactly as Go's flag package parses
// them, with its error texts and its PrintDefaults listing.
//
// Parse never prints and never exits: it gives an outcome (done, an error
// message, help asked for, or stopped by a flag that acts at once) and the
// arguments left after the flags; the caller prints the message and the
// listing and picks the exit status. A flag set is filled by one thread and
// is not safe for concurrent use; values registered through Var belong to
// the caller and must outlive the set, the built-in ones belong to the set.

#ifndef MODELWARDEN_SUPPORT_FLAGSET_H_
#define MODELWARDEN_SUPPORT_FLAGSET_H_

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/status.h"

namespace mw {

// The value behind one flag (Go's flag.Value plus the boolFlag test).
class FlagValue {
 public:
  virtual ~FlagValue() = default;

  // Takes the flag's text. A failure's message is the "%v" of the flag
  // error ("invalid value %q for flag -%s: %v").
  virtual Status Set(std::string_view text) = 0;

  // The current value as text.
  virtual std::string String() const = 0;

  // String() of a fresh zero value of this kind: the listing shows a
  // default only when the default text differs from it.
  virtual std::string ZeroString() const = 0;

  // A boolean-like flag may stand alone (-name means -name=true) and takes
  // a value only as -name=value.
  virtual bool IsBoolFlag() const { return false; }

  // The type word of the listing ("  -name int") when the usage text has
  // no back-quoted word; empty for none. Go writes "value" for values of
  // its own making and nothing for boolean-like ones.
  virtual std::string_view TypeName() const {
    return IsBoolFlag() ? std::string_view() : std::string_view("value");
  }

  // Asked right after a successful Set: true ends parsing at once with
  // ParseOutcome::kStopped, for flags that act as soon as they are read
  // (-V=full prints the version even when bad flags follow).
  virtual bool StopsParsing() const { return false; }
};

struct Flag {
  std::string name;
  std::string usage;
  std::string def_value;  // String() at registration
  FlagValue* value = nullptr;
};

enum class ParseOutcome : uint8_t {
  kOk,       // all flags read; `remaining` holds the rest
  kError,    // `error` holds the one-line message (no newline)
  kHelp,     // -h or -help, and neither is a registered flag
  kStopped,  // the flag `stopped_by` asked to stop (FlagValue::StopsParsing)
};

struct ParseResult {
  ParseOutcome outcome = ParseOutcome::kOk;
  std::string error;
  std::string stopped_by;
  // The arguments after the flags ("--" dropped); for kError, kHelp and
  // kStopped the arguments not yet read.
  std::vector<std::string> remaining;
};

// Which default text a listing shows.
enum class ListingDefaults : uint8_t {
  kRegistered,  // the text at registration (Go's PrintDefaults)
  kCurrent,     // the value now, after parsing (help shows what was given)
};

class FlagSet {
 public:
  FlagSet() = default;
  FlagSet(const FlagSet&) = delete;
  FlagSet& operator=(const FlagSet&) = delete;

  // Registration. Names are unique (a second registration of a name is a
  // programmer error). The returned pointers stay valid for the set's life.
  bool* Bool(std::string name, bool def, std::string usage);
  int64_t* Int(std::string name, int64_t def, std::string usage);
  std::string* String(std::string name, std::string def, std::string usage);
  // A value of the caller's; its current String() becomes the default text.
  void Var(FlagValue* value, std::string name, std::string usage);

  // Reads the flags from args (the arguments after the program path), left
  // to right, each acting when read; a flag given twice keeps the last value.
  ParseResult Parse(std::span<const std::string> args);

  // Sets a flag by name as if given on the command line (flag.Set).
  Status Set(std::string_view name, std::string_view text);

  // The registered flag of that name, or null.
  const Flag* Lookup(std::string_view name) const;
  // Whether Parse or Set assigned the flag.
  bool WasSet(std::string_view name) const;

  // Every registered flag, in byte order of names.
  void VisitAll(const std::function<void(const Flag&)>& fn) const;
  // The flags assigned by Parse or Set, in byte order of names.
  void Visit(const std::function<void(const Flag&)>& fn) const;

  // Go's PrintDefaults text: one entry per flag in byte order of names,
  // "  -name" and the type word, a tab (after at most 4 bytes) or "\n    \t",
  // the usage with "\n    \t" after each newline, " (default %q)" for text
  // flags or " (default %v)" for others when the default text differs from
  // the zero value's, and "\n". `filter`, when given, picks the flags.
  std::string Listing(
      ListingDefaults which = ListingDefaults::kRegistered,
      const std::function<bool(const Flag&)>& filter = nullptr) const;

 private:
  void add(FlagValue* value, std::string name, std::string usage);

  // std::string compares as unsigned bytes: the order every listing uses.
  std::map<std::string, Flag, std::less<>> flags_;
  std::map<std::string, bool, std::less<>> actual_;
  std::vector<std::unique_ptr<FlagValue>> owned_;
};

// strconv.ParseBool: "1", "t", "T", "TRUE", "true", "True" and the false
// forms "0", "f", "F", "FALSE", "false", "False"; nullopt for anything else.
std::optional<bool> ParseGoBool(std::string_view text);

// strconv.ParseInt(text, 0, 64): sign, 0x/0o/0b or a leading 0 for octal,
// underscores where Go literals allow them. Fails with "parse error" or
// "value out of range", the flag package's texts.
Result<int64_t> ParseGoInt(std::string_view text);

// strconv.ParseUint(text, 0, 64): as ParseGoInt, without a sign.
Result<uint64_t> ParseGoUint(std::string_view text);

// strconv.ParseFloat(text, 64): Go's decimal and hexadecimal floating-point
// literals (underscores where they allow them), "inf", "infinity" and
// "nan" in any case. Fails with "parse error" or "value out of range".
Result<double> ParseGoFloat(std::string_view text);

}  // namespace mw

#endif  // MODELWARDEN_SUPPORT_FLAGSET_H_
