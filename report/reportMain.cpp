/*
 * Runs the report command from its arguments to its exit status, with input and output on the
 * descriptors in env. Flags and format are checked and the built-in catalogue is loaded before
 * standard input is read, so a bad command line fails without waiting for a document. The input
 * then becomes Results, BuildReport combines them with the suite and the catalogue, and
 * WriteReport sends the report through a sink to out_fd. Usage and error messages go to err_fd,
 * which keeps them out of the report.
 */
#include "report/reportMain.h"

#include <errno.h>
#include <unistd.h>

#include "report/readResults.h"
#include "report/writeReport.h"
#include "support/flagSet.h"
#include "support/goFormat.h"
#include "support/readWholeFile.h"

namespace mw::report {

namespace {

constexpr int kExitOk = 0;
constexpr int kExitError = 1;
constexpr int kExitBadCommandLine = 2;
constexpr int kExitFindings = 3;  // modelwarden's own status for findings

// Writes all of text; 0 or the errno of the failed write.
int writeAll(int fd, std::string_view text) {
  // A write may take fewer bytes than asked, as on a pipe, so the loop drops what was taken and
  // goes on with the rest. EINTR means that a signal came before anything was written, and the
  // same bytes are tried again.
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

// The whole of a descriptor's input; an errno on failure.
int readAll(int fd, std::string* out) {
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    // Zero bytes mean end of input, the only successful way out. When an errno is returned
    // instead, out still holds what was read before the failure.
    if (n == 0) return 0;
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    out->append(buf, static_cast<size_t>(n));
  }
}

std::string usageText(const std::string& program, const FlagSet& flags) {
  return GoFormat(
             "usage: %s -format NAME [-root DIR] [-docs URI] [-set-exit-status] "
             "<results.json\n"
             "\n"
             "Converts the document that \"modelwarden -json\" prints, read on "
             "standard\n"
             "input, into a report for a CI service or an editor, written on "
             "standard\n"
             "output: %s.\n"
             "\n"
             "Flags:\n",
             program, FormatNames()) +
         flags.Listing();
}

}  // namespace

int ReportMain(std::span<const std::string> args,
               std::span<const RuleInfo> suite, const ReportEnvironment& env) {
  // Hands the status back so that an error path is a single return statement. The result of
  // writing the message is ignored, so the status stays the same even if err_fd cannot be written.
  auto fail = [&](std::string_view text, int status) {
    writeAll(env.err_fd, env.program_name + ": " + std::string(text) + "\n");
    return status;
  };

  FlagSet flags;
  std::string* format_name = flags.String(
      "format", "", GoFormat("report `format`: %s", FormatNames()));
  std::string* root = flags.String(
      "root", ".",
      "the `directory` that file paths and URIs are made relative to");
  std::string* docs =
      flags.String("docs", env.default_docs_uri,
                   "the `URI` of the checks page that help links point into");
  bool* set_exit_status = flags.Bool(
      "set-exit-status", false,
      "after writing the report, exit 1 when it holds analyses that did not "
      "run, else 3 when it holds findings");
  ParseResult parsed = flags.Parse(args);
  switch (parsed.outcome) {
    case ParseOutcome::kOk:
    case ParseOutcome::kStopped:
      break;
    // A request for help ends with status 0, although its text goes to err_fd just as it does
    // after a bad flag.
    case ParseOutcome::kHelp:
      writeAll(env.err_fd, usageText(env.program_name, flags));
      return kExitOk;
    case ParseOutcome::kError:
      writeAll(env.err_fd,
               parsed.error + "\n" + usageText(env.program_name, flags));
      return kExitBadCommandLine;
  }
  if (!parsed.remaining.empty()) {
    writeAll(env.err_fd, GoFormat("%s: unexpected argument %q: the document is "
                                  "read on standard input\n",
                                  env.program_name, parsed.remaining[0]) +
                             usageText(env.program_name, flags));
    return kExitBadCommandLine;
  }
  std::optional<Format> format = FormatByName(*format_name);
  if (!format.has_value()) {
    const std::string what = format_name->empty()
                                 ? std::string("-format is required")
                                 : GoFormat("unknown format %q", *format_name);
    writeAll(env.err_fd, GoFormat("%s: %s (one of %s)\n", env.program_name,
                                  what, FormatNames()) +
                             usageText(env.program_name, flags));
    return kExitBadCommandLine;
  }

  const CheckCatalog* catalog = nullptr;
  if (Status s = BuiltinCatalog().get(catalog); !s.ok())
    return fail(s.message(), kExitError);

  std::string input;
  if (int err = readAll(env.in_fd, &input); err != 0) {
    return fail(GoFormat("read standard input: %s", ErrnoText(err)),
                kExitError);
  }
  // A relative root, the default "." included, needs env.cwd to be resolved; an absolute one such
  // as /src is accepted even when cwd is empty.
  if (env.cwd.empty() && !root->starts_with("/")) {
    return fail("cannot tell the current directory, so -root must be absolute",
                kExitError);
  }
  Report report;
  {
    // The document and what was read from it are let go once the report
    // is built: the report is all the writers need.
    Results results;
    if (Status s = ReadResults(input).get(results); !s.ok()) {
      return fail("standard input is not a document of modelwarden -json: " +
                      s.message(),
                  kExitError);
    }
    // ReadResults has copied what it keeps into strings, so the input can go before the report is
    // built. Swapping with an empty string gives up the buffer itself, where clear() could keep
    // its capacity.
    std::string().swap(input);
    ReportOptions options;
    options.root = NormalizeRoot(*root, env.cwd);
    options.docs_uri = *docs;
    options.tool_version = env.version;
    report = BuildReport(results, suite, *catalog, options);
  }
  // Written as it is made; after a failed write nothing more is tried.
  int write_error = 0;
  // The callback returns nothing, so a failure is carried out through the captured write_error,
  // which keeps the first errno while later chunks are dropped. Chunks already written stay
  // written, so a failed run can leave a partial report behind.
  ReportSink sink([&](std::string_view chunk) {
    if (write_error == 0) write_error = writeAll(env.out_fd, chunk);
  });
  WriteReport(*format, report, sink);
  if (write_error != 0) {
    return fail(GoFormat("write /dev/stdout: %s", ErrnoText(write_error)),
                kExitError);
  }
  if (*set_exit_status) {
    // Errors take precedence over findings: one error and two findings give 1, not 3. Without the
    // flag, both cases end with 0.
    if (!report.errors.empty()) return kExitError;
    if (!report.findings.empty()) return kExitFindings;
  }
  return kExitOk;
}

}  // namespace mw::report
