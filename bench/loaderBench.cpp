// loaderBench: loads and parses packages exactly as modelwarden does, and
// nothing more, so that bench/loader_vs_golist.sh can compare its time with
// the go list run inside it.
//
// Usage: loaderBench [-test=false] [-print-args] pattern...
// Prints one line: packages, roots, files and bytes parsed, errors, the
// wall time in milliseconds and the peak resident set size in KiB. With
// -print-args it prints only the go command's arguments, one per line, so
// that the script times exactly the same go list.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

#include "loader/load.h"

int main(int argc, char** argv) {
  bool tests = true;
  bool print_args = false;
  std::vector<std::string> patterns;
  for (int i = 1; i < argc; i++) {
    if (std::strcmp(argv[i], "-test=false") == 0) {
      tests = false;
    } else if (std::strcmp(argv[i], "-print-args") == 0) {
      print_args = true;
    } else {
      patterns.emplace_back(argv[i]);
    }
  }
  if (print_args) {
    for (const std::string& a :
         mw::loader::GoListArgs(patterns, {.tests = tests})) {
      std::printf("%s\n", a.c_str());
    }
    return 0;
  }
  const auto start = std::chrono::steady_clock::now();
  mw::loader::SpawnGoListRunner runner;
  mw::Result<mw::loader::LoadResult> r = mw::loader::Load(
      patterns, mw::loader::LoadOptions{tests, nullptr}, runner);
  const auto end = std::chrono::steady_clock::now();
  if (!r.ok()) {
    std::fprintf(stderr, "loaderBench: %s\n", r.status().message().c_str());
    return 1;
  }
  const mw::loader::LoadResult& res = r.value();
  std::unordered_set<std::string> files;
  size_t errors = 0;
  for (const mw::loader::Package* p : res.roots) {
    files.insert(p->compiled_go_files.begin(), p->compiled_go_files.end());
    errors += p->errors.size();
  }
  uintmax_t bytes = 0;
  for (const std::string& f : files) {
    std::error_code ec;
    uintmax_t n = std::filesystem::file_size(f, ec);
    if (!ec) bytes += n;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // CPU time of this process alone (go list is a child): decoding,
  // reading and parsing.
  const double cpu_ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                        (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  std::printf(
      "packages=%zu roots=%zu files=%zu bytes=%ju errors=%zu ms=%.1f "
      "own_cpu_ms=%.1f "
      "maxrss_kib=%ld arena_kib=%zu source_kib=%zu\n",
      res.packages.size(), res.roots.size(), files.size(), bytes, errors,
      std::chrono::duration<double, std::milli>(end - start).count(), cpu_ms,
      usage.ru_maxrss, res.MemoryUsage().arenas / 1024,
      res.MemoryUsage().sources / 1024);
  return 0;
}
