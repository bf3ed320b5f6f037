/*
 * Runs go list as a child process and turns its JSON listing into ListedPackage records.
 * GoListArgs builds the arguments, a runner passes standard output to a sink while it collects
 * standard error, and GoListDecoder cuts the fed text into runs of whole packages, decodes each
 * run and hands over the packages in Finish. DecodeGoList does the same for a listing already in
 * memory, through the same decodeWhole. Decoding errors carry a byte offset into the whole
 * listing, not into the run at hand.
 */
#include "loader/goList.h"

#include <fcntl.h>
#include <poll.h>
#include <simdjson.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "support/uniqueFd.h"

extern char** environ;

namespace mw::loader {

std::vector<std::string> GoListArgs(std::span<const std::string> patterns,
                                    const GoListCall& call) {
  // -e makes go list describe a broken package in its JSON instead of giving up on it. With
  // compiled and deps set and the pattern "./...", the list, -e and -json arguments are followed
  // by -compiled -deps -- ./... in that order.
  std::vector<std::string> args = {"list", "-e",
                                   "-json=" + std::string(kGoListFields)};
  if (call.compiled) args.push_back("-compiled");
  if (call.tests) args.push_back("-test");
  if (call.deps) args.push_back("-deps");
  // Everything after "--" is a pattern, also a text that starts with "-".
  args.push_back("--");
  args.insert(args.end(), patterns.begin(), patterns.end());
  return args;
}

namespace {

Status spawnError(const std::string& program, int err) {
  if (err == ENOENT) {
    return Status::NotFound("cannot run go list: \"" + program +
                            "\" not found on PATH");
  }
  return Status::IoError("cannot run go list: " + program + ": " +
                         std::strerror(err));
}

// Reads both pipes to their end, whichever has data, so that the child never
// blocks on a full pipe while we wait on the other one.
Status drain(int out_fd, int err_fd, const GoListRunner::OutputSink& out,
             std::string& err) {
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  char buf[64 * 1024];
  int open = 2;
  while (open > 0) {
    int n = ::poll(fds, 2, -1);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Status::IoError(std::string("cannot read go list output: ") +
                             std::strerror(errno));
    }
    for (int i = 0; i < 2; i++) {
      // A hang-up sets revents too, though only POLLIN was asked for; read then gives what is left
      // in the pipe, or 0 at its end.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      ssize_t got = ::read(fds[i].fd, buf, sizeof buf);
      if (got < 0) {
        if (errno == EINTR || errno == EAGAIN) continue;
        return Status::IoError(std::string("cannot read go list output: ") +
                               std::strerror(errno));
      }
      if (got == 0) {
        fds[i].fd = -1;  // poll ignores negative descriptors
        open--;
        continue;
      }
      const std::string_view piece(buf, static_cast<size_t>(got));
      if (i == 0) {
        out(piece);
      } else {
        err.append(piece);
      }
    }
  }
  return Status::Ok();
}

}  // namespace

// Fallback built on Run: the sink gets the whole output in one piece after Run has returned, and
// nothing when Run fails. The text is then emptied so that it is not delivered twice. A Run that
// itself called this version would recurse without end.
Result<GoListOutput> GoListRunner::RunStreaming(
    std::span<const std::string> args, const OutputSink& sink) {
  Result<GoListOutput> run = Run(args);
  if (run.ok()) {
    sink(run.value().stdout_text);
    run.value().stdout_text = std::string();
  }
  return run;
}

// The reverse of the base class: the streaming call does the work and Run gathers its pieces. What
// was gathered before a failure is dropped.
Result<GoListOutput> SpawnGoListRunner::Run(std::span<const std::string> args) {
  std::string out;
  Result<GoListOutput> run = RunStreaming(
      args, [&out](std::string_view piece) { out.append(piece); });
  if (run.ok()) run.value().stdout_text = std::move(out);
  return run;
}

Result<GoListOutput> SpawnGoListRunner::RunStreaming(
    std::span<const std::string> args, const OutputSink& sink) {
  // posix_spawnp takes non-const pointers but does not write through them. They point into
  // program_ and args, which must stay unchanged until it returns; the null pointer ends the list.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program_.c_str()));
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  // Close-on-exec: a go list spawned concurrently elsewhere must not inherit
  // our pipe ends, or our reads would never see end-of-file.
  int out_pipe[2];
  int err_pipe[2];
  if (::pipe2(out_pipe, O_CLOEXEC) != 0) return spawnError(program_, errno);
  UniqueFd out_read(out_pipe[0]), out_write(out_pipe[1]);
  if (::pipe2(err_pipe, O_CLOEXEC) != 0) return spawnError(program_, errno);
  UniqueFd err_read(err_pipe[0]), err_write(err_pipe[1]);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // go list reads nothing; a terminal or pipe on our stdin stays ours.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // dup2 leaves close-on-exec off on the copies, so descriptors 1 and 2 survive the exec while the
  // original pipe ends are closed by it.
  posix_spawn_file_actions_adddup2(&actions, out_write.get(), 1);
  posix_spawn_file_actions_adddup2(&actions, err_write.get(), 2);
  pid_t pid = -1;
  int err = ::posix_spawnp(&pid, program_.c_str(), &actions, nullptr,
                           argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) return spawnError(program_, err);
  // Our copies of the write ends must go before drain starts: while one is open the pipe still has
  // a writer, and end-of-file would not come even after the child's exit.
  out_write.Close();
  err_write.Close();

  GoListOutput output;
  Status read_status =
      drain(out_read.get(), err_read.get(), sink, output.stderr_text);
  int wstatus = 0;
  while (::waitpid(pid, &wstatus, 0) < 0) {
    if (errno != EINTR) {
      return Status::IoError(std::string("cannot wait for go list: ") +
                             std::strerror(errno));
    }
  }
  if (!read_status.ok()) return read_status;
  // A non-zero exit is no error at this level; the caller finds it in exit_code, beside
  // stderr_text. A child killed by a signal gets the number a shell would give: signal 9 becomes
  // 128 + 9 = 137.
  if (WIFEXITED(wstatus)) {
    output.exit_code = WEXITSTATUS(wstatus);
  } else if (WIFSIGNALED(wstatus)) {
    output.exit_code = 128 + WTERMSIG(wstatus);
  }
  return output;
}

namespace {

using simdjson::dom::array;
using simdjson::dom::element;
using simdjson::dom::object;

// Decoding state for one object; the first problem wins.
class Decoder {
 public:
  bool failed() const { return !problem_.empty(); }
  const std::string& problem() const { return problem_; }

  void Fail(std::string_view field, std::string_view want) {
    // Keeps the earliest message, since Module and Error go on with their remaining keys after a
    // bad value.
    if (problem_.empty()) {
      problem_ = "field " + std::string(field) + " is not " + std::string(want);
    }
  }

  void String(element e, std::string_view field, std::string& out) {
    std::string_view s;
    if (e.get_string().get(s) != simdjson::SUCCESS)
      return Fail(field, "a string");
    // Copied, because the view points into the parser's buffer, which is reused for later
    // documents.
    out.assign(s);
  }

  void Bool(element e, std::string_view field, bool& out) {
    if (e.get_bool().get(out) != simdjson::SUCCESS) Fail(field, "a boolean");
  }

  void Strings(element e, std::string_view field,
               std::vector<std::string>& out) {
    array a;
    if (e.get_array().get(a) != simdjson::SUCCESS) return Fail(field, "a list");
    for (element item : a) {
      std::string_view s;
      if (item.get_string().get(s) != simdjson::SUCCESS) {
        return Fail(field, "a list of strings");
      }
      out.emplace_back(s);
    }
  }

  // {"Pos": "...", "Err": "...", "ImportStack": [...]}
  void Error(element e, std::string_view field, GoListError& out) {
    // Messages name the outer key given in field: a numeric Pos inside Error is reported as "field
    // Error is not a string".
    object o;
    if (e.get_object().get(o) != simdjson::SUCCESS)
      return Fail(field, "an object");
    for (auto [key, value] : o) {
      if (key == "Pos") {
        String(value, field, out.pos);
      } else if (key == "Err") {
        String(value, field, out.err);
      } else if (key == "ImportStack") {
        Strings(value, field, out.import_stack);
      }
    }
  }

  void Module(element e, GoListModule& out) {
    object o;
    if (e.get_object().get(o) != simdjson::SUCCESS)
      return Fail("Module", "an object");
    bool replaced = false;
    for (auto [key, value] : o) {
      if (key == "Path") {
        String(value, "Module.Path", out.path);
      } else if (key == "Dir") {
        String(value, "Module.Dir", out.dir);
      } else if (key == "Version") {
        // Replace's version wins whichever key comes first.
        if (!replaced) String(value, "Module.Version", out.version);
      } else if (key == "Replace") {
        object ro;
        if (value.get_object().get(ro) != simdjson::SUCCESS) {
          return Fail("Module.Replace", "an object");
        }
        // Clearing drops a Version read earlier, and the flag makes the loop skip one that comes
        // later. A replacement by a directory has no version, so a module at v1.2.0 replaced by
        // ../x ends up with an empty version.
        replaced = true;
        out.version.clear();
        element v;
        if (ro["Version"].get(v) == simdjson::SUCCESS) {
          String(v, "Module.Replace.Version", out.version);
        }
      } else if (key == "Main") {
        Bool(value, "Module.Main", out.main);
      } else if (key == "Error") {
        object eo;
        if (value.get_object().get(eo) != simdjson::SUCCESS) {
          return Fail("Module.Error", "an object");
        }
        out.has_error = true;
        element err;
        if (eo["Err"].get(err) == simdjson::SUCCESS) {
          String(err, "Module.Error.Err", out.error);
        }
      }
    }
  }

  // Takes the keys in whatever order they come; a field absent from the object keeps the value p
  // came with. Reading stops at the first key after a failure, so p may be left partly filled.
  void Package(object o, ListedPackage& p) {
    for (auto [key, value] : o) {
      if (failed()) return;
      if (key == "ImportPath") {
        String(value, key, p.import_path);
      } else if (key == "Name") {
        String(value, key, p.name);
      } else if (key == "Dir") {
        String(value, key, p.dir);
      } else if (key == "GoFiles") {
        Strings(value, key, p.go_files);
      } else if (key == "CompiledGoFiles") {
        Strings(value, key, p.compiled_go_files);
      } else if (key == "CgoFiles" || key == "SwigFiles" ||
                 key == "SwigCXXFiles") {
        std::vector<std::string> files;
        Strings(value, key, files);
        // Three keys feed one flag, hence the old value is kept in the expression: one file in
        // CgoFiles followed by an empty SwigFiles still gives true.
        p.uses_cgo = p.uses_cgo || !files.empty();
      } else if (key == "Imports") {
        Strings(value, key, p.imports);
      } else if (key == "ImportMap") {
        object m;
        if (value.get_object().get(m) != simdjson::SUCCESS)
          return Fail(key, "an object");
        for (auto [from, to] : m) {
          std::string_view id;
          if (to.get_string().get(id) != simdjson::SUCCESS) {
            return Fail(key, "a map of strings");
          }
          p.import_map.emplace_back(std::string(from), std::string(id));
        }
      } else if (key == "DepOnly") {
        Bool(value, key, p.dep_only);
      } else if (key == "ForTest") {
        String(value, key, p.for_test);
      } else if (key == "Module") {
        p.has_module = true;
        Module(value, p.module);
      } else if (key == "Error") {
        p.has_error = true;
        Error(value, key, p.error);
      } else if (key == "DepsErrors") {
        array a;
        if (value.get_array().get(a) != simdjson::SUCCESS)
          return Fail(key, "a list");
        for (element item : a) {
          Error(item, key, p.deps_errors.emplace_back());
        }
      } else if (key == "Incomplete") {
        Bool(value, key, p.incomplete);
      } else if (key == "Standard") {
        Bool(value, key, p.standard);
      }
      // Other fields (a full -json listing has many) are not ours to read.
    }
  }

 private:
  std::string problem_;
};

Status decodeError(std::string_view cause, size_t offset) {
  return Status::InvalidArgument(
      "cannot decode go list output: " + std::string(cause) + " (at byte " +
      std::to_string(offset) + ")");
}

}  // namespace

namespace {

// Decodes the stream in batches of `batch` bytes. Sets *too_small when a
// document did not fit in one batch. Offsets in errors count from `base`.
Status decodeStream(simdjson::dom::parser& parser,
                    const simdjson::padded_string& padded,
                    std::string_view json, size_t base, size_t batch,
                    std::vector<ListedPackage>& packages, bool* too_small) {
  simdjson::dom::document_stream stream;
  if (auto err = parser.parse_many(padded, batch).get(stream)) {
    return decodeError(simdjson::error_message(err), base);
  }
  size_t end = 0;  // bytes consumed by the documents read so far
  for (auto it = stream.begin(); it != stream.end(); ++it) {
    element doc;
    if (auto err = (*it).get(doc)) {
      *too_small = err == simdjson::CAPACITY;
      return decodeError(simdjson::error_message(err),
                         base + it.current_index());
    }
    object o;
    if (doc.get_object().get(o) != simdjson::SUCCESS) {
      return decodeError("a listed package is not a JSON object",
                         base + it.current_index());
    }
    Decoder decoder;
    // The entry is added before it is decoded, so a failure leaves a half-filled one at the end of
    // packages. Callers must not hand out the list after an error.
    decoder.Package(o, packages.emplace_back());
    if (decoder.failed())
      return decodeError(decoder.problem(), base + it.current_index());
    end = it.current_index() + it.source().size();
  }
  // An unfinished last document ends the loop without an error, so it has to be looked for here.
  // With 1000 bytes of text and 40 truncated, the error points at base + 960.
  if (stream.truncated_bytes() > 0) {
    return decodeError("the output ends inside a JSON value",
                       base + json.size() - stream.truncated_bytes());
  }
  // end is still 0 when the stream held no document, so text that yields none is reported too.
  if (json.find_first_not_of(" \t\r\n", end) != std::string_view::npos) {
    return decodeError("text after the last JSON value", base + end);
  }
  return Status::Ok();
}

// Decodes `json`, which starts at offset `base` of the listing, onto
// `packages`.
Status decodeWhole(simdjson::dom::parser& parser, std::string_view json,
                   size_t base, std::vector<ListedPackage>& packages) {
  // go list prints nothing at all when the patterns match nothing.
  if (json.find_first_not_of(" \t\r\n") == std::string_view::npos)
    return Status::Ok();
  simdjson::padded_string padded(json);
  // The parser reserves about 15 bytes per byte of batch; go list's objects
  // are a few KB, so a small batch keeps that down. A document larger than
  // the batch gets a second try with the whole text as one batch.
  constexpr size_t kBatch = size_t{1} << 18;
  const size_t count = packages.size();
  bool too_small = false;
  Status s = decodeStream(parser, padded, json, base,
                          std::min(kBatch, json.size()), packages, &too_small);
  // A text of at most kBatch (262144) bytes was a single batch already: 100000 bytes were tried
  // with a batch of 100000. Only a longer text can gain from a retry.
  if (!s.ok() && too_small && json.size() > kBatch) {
    // The retry starts again at the first document; packages kept from the first try would be
    // listed twice.
    packages.resize(count);
    s = decodeStream(parser, padded, json, base, json.size(), packages,
                     &too_small);
  }
  return s;
}

}  // namespace

void GoListDecoder::Feed(std::string_view bytes) {
  if (!status_.ok()) return;
  pending_.append(bytes);
  // go list indents what is inside a package's object, and a JSON string
  // holds no raw newline: a "}" that starts a line closes a package. Up to
  // the last such line, the text is whole packages; only the new bytes and
  // the two before them can hold a new one.
  const size_t from = scanned_ < 2 ? 0 : scanned_ - 2;
  // Searching from the back lets one decode take every package completed so far. If 9 bytes ending
  // in "\n}" were pending and "\n{\n" arrives, from is 7 and close is 0, so whole is 7 + 0 + 3 =
  // 10: the first 10 bytes are decoded and "{\n" stays for the next call. Without the step back of
  // two bytes, this split end would be missed.
  const size_t close = std::string_view(pending_).substr(from).rfind("\n}\n");
  if (close == std::string_view::npos) {
    scanned_ = pending_.size();
    return;
  }
  const size_t whole = from + close + 3;
  status_ = decode(std::string_view(pending_).substr(0, whole));
  // Advanced only after decode, which takes offset_ as the base for error positions in this run.
  offset_ += whole;
  pending_.erase(0, whole);
  scanned_ = 0;
}

// Decodes what Feed left over: blank or no text after a complete listing, a last object without a
// line feed behind it, or a cut-off object, which becomes an error. An earlier failure in Feed is
// returned instead. The list is moved out, so one decoder serves one listing.
Result<std::vector<ListedPackage>> GoListDecoder::Finish() {
  if (status_.ok()) status_ = decode(pending_);
  pending_ = std::string();
  if (!status_.ok()) return status_;
  return std::move(packages_);
}

Status GoListDecoder::decode(std::string_view json) {
  // Made on first use and kept, so that later runs reuse its buffers.
  if (parser_ == nullptr) parser_ = std::make_unique<simdjson::dom::parser>();
  return decodeWhole(*parser_, json, offset_, packages_);
}

GoListDecoder::GoListDecoder() = default;
GoListDecoder::~GoListDecoder() = default;

// Decodes a complete listing in one go, with error offsets counted from 0. An empty or blank text
// gives an empty list, not an error.
Result<std::vector<ListedPackage>> DecodeGoList(std::string_view json) {
  simdjson::dom::parser parser;
  std::vector<ListedPackage> packages;
  if (Status s = decodeWhole(parser, json, 0, packages); !s.ok()) return s;
  return packages;
}

}  // namespace mw::loader
