// Property tests against Go: thousands of random byte strings (invalid
// UTF-8, control bytes, < > &, U+2028, multi-byte runes) go through our
// AppendJsonString and GoQuote and through Go's json.Marshal and
// strconv.Quote (tools/jsonoracle), and the texts must agree byte for byte.
// A nested tree is compared with json.MarshalIndent the same way, random
// formats with fmt.Sprintf and random numbers with strconv.ParseInt.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/flagSet.h"
#include "support/goFormat.h"
#include "support/jsonWriter.h"

namespace mw {
namespace {

// Feeds the same inputs to the C++ functions and to a small Go program and expects equal text from
// both. The fixture builds that program before each test, and its run method passes data through
// an input and an output file. Random inputs travel as one line of hex each, so that newlines and
// NUL bytes survive, and the answers are matched to the inputs by line number, which is why line
// counts are checked first. The tree test sends one JSON text instead and compares the whole
// answer.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void writeFile(const std::string& path, std::string_view text) {
  // Binary mode keeps line ends as they are. The stream is closed when the function returns, so
  // the text is in the file before the tool is started.
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// GoogleTest creates a new fixture object for each test, so the paths are set and the build
// command is run again every time.
class GoOracle : public ::testing::Test {
 protected:
  void SetUp() override {
    // The shell's exit status tells whether the command exists. Skipping inside SetUp also keeps
    // the test body from running, so a machine without Go reports skipped tests, not failed ones.
    if (std::system("command -v go >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "the go command is not installed";
    }
    // Both directories are macros that the build has to define as string literals.
    dir_ = MW_ORACLE_BINARY_DIR;
    tool_ = dir_ + "/jsonoracle";
    const std::string src = MW_ORACLE_SOURCE_DIR;
    // GOTOOLCHAIN=local: never download a toolchain; the tool needs none.
    const std::string build = "cd '" + src +
                              "' && GOTOOLCHAIN=local go build -o '" + tool_ +
                              "' . 2>&1";
    // A fatal failure in SetUp stops the test body from running, so no test goes on with a tool
    // that didn't build.
    ASSERT_EQ(std::system(build.c_str()), 0) << build;
  }

  // Runs the tool on `input` and gives its standard output.
  std::string run(std::string_view mode, std::string_view input) {
    // The mode and the test name are both part of the file name, so two runs within one test, or
    // tests running at the same time, don't overwrite each other's files.
    const std::string base = dir_ + "/jsonoracle_" + std::string(mode) + "_" +
                             ::testing::UnitTest::GetInstance()
                                 ->current_test_info()
                                 ->name();
    writeFile(base + ".in", input);
    // The quotes allow spaces in the paths. The mode is put in without quotes and has to be a
    // plain word.
    const std::string cmd = "'" + tool_ + "' -mode=" + std::string(mode) +
                            " < '" + base + ".in' > '" + base + ".out'";
    // ASSERT can't be used here because it returns without a value and this function returns a
    // string.
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return readFile(base + ".out");
  }

  std::string dir_;
  std::string tool_;
};

// Random strings built from pieces that exercise every escape rule; the
// seed is fixed so a failure reproduces.
std::vector<std::string> randomStrings(size_t count) {
  // The NUL piece needs its explicit length, or the view would be empty. Pieces may also join into
  // something new: "\xc2" followed by "\x80" is the valid encoding of U+0080.
  static const std::string_view kPieces[] = {
      "a", "Z", " ", "~", "\"", "\\", "<", ">", "&", "/", "'", "`",
      std::string_view("\0", 1), "\x01", "\x07", "\b", "\t", "\n", "\v",
      "\f", "\r", "\x1b", "\x1f", "\x7f",
      "\u00a0", "\u00ad", "\u00e9", "\u0301", "\u0085", "\u2027", "\u2028",
      "\u2029", "\u202a", "\u200b", "\u4e16", "\ufeff", "\ufffd", "\uffff",
      "\U0001F600", "\U000E0001", "\U0010FFFF",
      "\x80", "\xbf", "\xc0", "\xc1\xbf", "\xc2", "\xe2\x82", "\xe0\x80\x80",
      "\xed\xa0\x80", "\xed\x9f\xbf", "\xf0\x8f\xbf\xbf", "\xf4\x90\x80\x80",
      "\xf5", "\xff", "\xfe"};
  constexpr size_t kNumPieces = sizeof(kPieces) / sizeof(kPieces[0]);
  // The C++ standard fixes the output of mt19937 for a seed, and a plain remainder is used instead
  // of a distribution class, whose results may differ between libraries.
  std::mt19937 rng(20261215);
  std::vector<std::string> out;
  out.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    std::string s;
    // Lengths run from 0 to 23 pieces, so empty strings are among the inputs.
    const size_t n = rng() % 24;
    for (size_t k = 0; k < n; ++k) {
      // Mostly pieces; sometimes a fully random byte.
      if (rng() % 5 == 0) {
        s.push_back(static_cast<char>(rng() & 0xFF));
      } else {
        s.append(kPieces[rng() % kNumPieces]);
      }
    }
    out.push_back(std::move(s));
  }
  return out;
}

std::string hexLines(const std::vector<std::string>& strings) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const std::string& s : strings) {
    // The byte must be unsigned, since a negative char would give a negative table index. For
    // example, 0xE9 gives index 14 and then 9, written as "e9".
    for (unsigned char c : s) {
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    }
    // An empty string still gets its line, which keeps line numbers and input numbers in step.
    out.push_back('\n');
  }
  return out;
}

// A line counts only when a newline ends it, and empty lines are kept: "a\n\nb" gives "a" and an
// empty line, while the "b" is dropped.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      lines.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return lines;
}

TEST_F(GoOracle, StringsMatchJsonMarshalAndStrconvQuote) {
  const std::vector<std::string> inputs = randomStrings(5000);
  const std::string hex = hexLines(inputs);
  const std::vector<std::string> json = splitLines(run("string", hex));
  const std::vector<std::string> quote = splitLines(run("quote", hex));
  // These checks are fatal because the loop below indexes all three lists with the same number.
  ASSERT_EQ(json.size(), inputs.size());
  ASSERT_EQ(quote.size(), inputs.size());
  int failures = 0;
  // Stopping after about ten failures keeps the log readable. One input can fail both checks, so
  // the count may reach 11.
  for (size_t i = 0; i < inputs.size() && failures < 10; ++i) {
    std::string ours;
    AppendJsonString(&ours, inputs[i]);
    if (ours != json[i]) {
      ++failures;
      ADD_FAILURE() << "json of " << GoQuote(inputs[i]) << ": got " << ours
                    << ", Go " << json[i];
    }
    if (GoQuote(inputs[i]) != quote[i]) {
      ++failures;
      ADD_FAILURE() << "quote of input #" << i << ": got " << GoQuote(inputs[i])
                    << ", Go " << quote[i];
    }
  }
}

// Reverses hexLines for one line. It expects lower-case digits: "e9" gives 14 * 16 + 9 = 233.
std::string fromHex(std::string_view hex) {
  auto nibble = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<char>(nibble(hex[i]) * 16 + nibble(hex[i + 1])));
  }
  return out;
}

// Picks one of `options` with the generator.
template <size_t N>
std::string_view pick(std::mt19937& rng, const std::string_view (&options)[N]) {
  // Entries that are repeated in a table are drawn more often. Five of the eleven widths are
  // empty, for example, so nearly half of the verbs have no width.
  return options[rng() % N];
}

TEST_F(GoOracle, SprintfMatchesGoFmt) {
  // The same arguments as sprintfArgs in tools/jsonoracle.
  const std::string_view bytes("a\0\xff", 3);
  // There are eight arguments, so index [8] is the last good one and [9] is just past the end. The
  // star forms depend on the positions too: [2]* reads 42 as a width, [3]* reads -7, which means
  // width 7 aligned left, and .[1]* meets a string and gives a bad precision.
  const FormatArg args[] = {"h\u00e9llo",
                            42,
                            -7,
                            255u,
                            true,
                            FormatArg::Bytes(bytes),
                            "",
                            0};
  static const std::string_view kText[] = {"", "ab", " ", "\u00e9", "\n"};
  static const std::string_view kFlags[] = {"", "", "-", "+", "#", " ", "0",
                                            "-0", "+ ", "#0"};
  // Mostly plain verbs, so that most arguments meet most verbs; indexes
  // and stars now and then.
  static const std::string_view kIndex[] = {
      "", "", "", "", "", "", "", "", "", "", "", "", "", "", "[1]", "[2]",
      "[6]", "[8]", "[9]", "[0]", "[x]", "[", "[2", "[]"};
  static const std::string_view kWidth[] = {"", "", "", "", "", "1", "5",
                                            "12", "*", "[2]*", "[3]*"};
  static const std::string_view kPrec[] = {"", "", "", "", "", ".", ".0",
                                           ".3", ".*", ".[1]*", ".[2]"};
  // The empty verb leaves the specification open, so the text after it supplies the verb, such as
  // the a of "ab", or the format ends without one.
  static const std::string_view kVerb[] = {"s", "v", "d", "q", "x", "X", "t",
                                           "c", "b", "o", "O", "U", "T", "z",
                                           "%", "\u00e4", ""};
  std::mt19937 rng(51515);
  std::vector<std::string> formats;
  for (int i = 0; i < 4000; ++i) {
    std::string f;
    // Formats with no verb at all occur as well and leave every argument unused.
    const size_t verbs = rng() % 10;
    for (size_t k = 0; k < verbs; ++k) {
      // The pieces follow the order in which Go reads them, with an index allowed both before the
      // width and right before the verb. Separate statements also fix the order of the random
      // draws, which a single long sum would leave to the compiler.
      f += pick(rng, kText);
      f += "%";
      f += pick(rng, kFlags);
      f += pick(rng, kIndex);
      f += pick(rng, kWidth);
      f += pick(rng, kPrec);
      f += pick(rng, kIndex);
      f += pick(rng, kVerb);
    }
    f += pick(rng, kText);
    formats.push_back(std::move(f));
  }
  const std::vector<std::string> go =
      splitLines(run("sprintf", hexLines(formats)));
  ASSERT_EQ(go.size(), formats.size());
  int failures = 0;
  for (size_t i = 0; i < formats.size() && failures < 10; ++i) {
    const std::string ours = GoSprintf(formats[i], args);
    // The tool answers in hex here because the formatted text may itself contain newlines, which
    // would break the split into lines.
    const std::string want = fromHex(go[i]);
    if (ours != want) {
      ++failures;
      ADD_FAILURE() << "format " << GoQuote(formats[i]) << ": got "
                    << GoQuote(ours) << ", Go " << GoQuote(want);
    }
  }
}

TEST_F(GoOracle, ParseGoIntMatchesStrconv) {
  // The long numbers lie at the edges: the largest int64, the largest uint64 and a number beyond
  // both. Joined with signs, prefixes and underscores they reach overflow as well as syntax
  // errors.
  static const std::string_view kPieces[] = {
      "0", "1", "7", "8", "9", "_", "__", "x", "X", "o", "O", "b", "B",
      "a", "f", "F", "g", "z", "-", "+", " ", "0x", "0o", "0b", "9223372036854775807",
      "18446744073709551615", "99999999999999999999"};
  std::mt19937 rng(777);
  std::vector<std::string> inputs;
  for (int i = 0; i < 4000; ++i) {
    std::string s;
    const size_t n = rng() % 6;
    for (size_t k = 0; k < n; ++k) s += pick(rng, kPieces);
    inputs.push_back(std::move(s));
  }
  const std::vector<std::string> go =
      splitLines(run("parseint", hexLines(inputs)));
  ASSERT_EQ(go.size(), inputs.size());
  int failures = 0;
  for (size_t i = 0; i < inputs.size() && failures < 10; ++i) {
    int64_t v = 0;
    const Status st = ParseGoInt(inputs[i]).get(v);
    // A failed parse is compared by its message, so the wording of the error has to agree with
    // Go's and not just the fact that it failed.
    const std::string ours = st.ok() ? std::to_string(v) : st.message();
    if (ours != go[i]) {
      ++failures;
      ADD_FAILURE() << "ParseGoInt(" << GoQuote(inputs[i]) << "): got " << ours
                    << ", Go " << go[i];
    }
  }
}

TEST_F(GoOracle, NestedTreeMatchesMarshalIndent) {
  // Go writes map keys in byte order, so the tree is sorted before the
  // comparison; our compact text is what Go reads back. Go decodes \ufffd
  // to a real U+FFFD and writes that back as is, so only strings without
  // bad bytes make the round trip (the test above covers bad bytes).
  std::vector<std::string> texts;
  // Many strings contain a bad byte and are dropped, so 400 are drawn to be left with 40.
  for (std::string& s : randomStrings(400)) {
    std::string escaped;
    AppendJsonString(&escaped, s);
    // The search is for the six characters of the escape. A valid U+FFFD in the input is written
    // as its own bytes and doesn't match.
    if (escaped.find("\\ufffd") == std::string::npos && texts.size() < 40) {
      texts.push_back(std::move(s));
    }
  }
  // If a change to the generator leaves too few usable strings, the test fails here instead of
  // silently checking less.
  ASSERT_EQ(texts.size(), 40u);
  JsonValue root = JsonValue::Object();
  for (size_t i = 0; i < texts.size(); ++i) {
    // The remainder gives four packages, each found again ten times. The "<" and the accented
    // letter make the keys go through escaping too.
    JsonValue& pkg = root.GetOrAdd("pkg/" + std::to_string(i % 4) + "\u00e9<",
                                   JsonValue::Object());
    JsonValue& list = pkg.GetOrAdd(i % 2 ? "B" : "a", JsonValue::Array());
    JsonValue& d = list.Append(JsonValue::Object());
    d.Set("posn", JsonValue::String("f.go:" + std::to_string(i) + ":1"));
    d.Set("message", JsonValue::String(texts[i]));
    // Multiples of three become large negative numbers: i = 39 gives -39 * 2^40 = -42880953483264,
    // which needs more than 32 bits but is still exact in a double.
    d.Set("n", JsonValue::Int(i % 3 == 0 ? -static_cast<int64_t>(i) << 40
                                         : static_cast<int64_t>(i)));
    d.Set("flag", i % 5 == 0 ? JsonValue() : JsonValue::Bool(i % 2 == 0));
    d.Set("empty", i % 2 ? JsonValue::Array() : JsonValue::Object());
  }
  root.Set("zz", JsonValue::Object());
  // The sort must be recursive, as the members of each entry are added in an order that isn't
  // alphabetical.
  root.SortKeys(/*recursive=*/true);
  EXPECT_EQ(JsonText(root),
            run("indent", JsonText(root, JsonStyle::kCompact)));
}

}  // namespace
}  // namespace mw
