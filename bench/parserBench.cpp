// Throughput of our scanner and parser on real Go: every .go file of the Go
// distribution's src tree (testdata included), read into memory first, then
// parsed on one thread per iteration as the loader parses a package's files:
// one FileSet for the whole set, one Arena per file. Reports bytes per
// second; bench/parse_vs_goparser.sh sets it against go/parser.
//
// The files are those listed one per line in the file named by
// MW_BENCH_FILE_LIST, else all .go files under $(go env GOROOT)/src.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gofront/parser.h"
#include "gofront/position.h"
#include "gofront/scanner.h"
#include "gofront/sourceFile.h"
#include "support/arena.h"

namespace {

using mw::gofront::SourceFile;

std::vector<SourceFile>& corpus() {
  static std::vector<SourceFile> files;
  return files;
}

std::vector<std::string> listFiles() {
  std::vector<std::string> names;
  if (const char* list = std::getenv("MW_BENCH_FILE_LIST")) {
    std::ifstream in(list);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty()) names.push_back(line);
    }
    return names;
  }
  std::string goroot;
  if (FILE* p = popen("go env GOROOT", "r")) {
    char buf[4096];
    while (fgets(buf, sizeof buf, p) != nullptr) goroot += buf;
    pclose(p);
  }
  while (!goroot.empty() && goroot.back() == '\n') goroot.pop_back();
  if (goroot.empty()) return names;
  std::error_code ec;
  namespace fs = std::filesystem;
  fs::recursive_directory_iterator it(goroot + "/src", ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() == ".go" && it->is_regular_file(ec)) {
      names.push_back(it->path().string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

int64_t totalBytes() {
  int64_t n = 0;
  for (const SourceFile& f : corpus()) n += static_cast<int64_t>(f.size());
  return n;
}

void BM_ParseGoSources(benchmark::State& state) {
  int64_t errors = 0;
  for (auto _ : state) {
    mw::gofront::FileSet fset;
    for (const SourceFile& f : corpus()) {
      mw::Arena arena;
      mw::gofront::SyntaxError error;
      const auto* file =
          mw::gofront::ParseFile(fset, arena, f.path(), f.text(), &error);
      if (file == nullptr) ++errors;
      benchmark::DoNotOptimize(file);
    }
  }
  state.SetBytesProcessed(state.iterations() * totalBytes());
  state.counters["files"] = static_cast<double>(corpus().size());
  state.counters["errors_per_run"] =
      static_cast<double>(errors) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ParseGoSources)->Unit(benchmark::kMillisecond)->UseRealTime();

// The scanner alone, comments included: how much of the parse time is
// tokenizing.
void BM_ScanGoSources(benchmark::State& state) {
  for (auto _ : state) {
    mw::gofront::FileSet fset;
    for (const SourceFile& f : corpus()) {
      mw::gofront::File* file =
          fset.AddFile(f.path(), static_cast<uint32_t>(f.size()));
      mw::gofront::Scanner scanner(file, f.text(),
                                   mw::gofront::Scanner::Mode::kScanComments,
                                   nullptr);
      mw::gofront::Pos pos;
      std::string_view lit;
      while (scanner.Scan(&pos, &lit) != mw::gofront::TokenKind::kEOF) {
      }
      benchmark::DoNotOptimize(pos);
    }
  }
  state.SetBytesProcessed(state.iterations() * totalBytes());
}
BENCHMARK(BM_ScanGoSources)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (const std::string& name : listFiles()) {
    SourceFile f;
    if (mw::Status s = mw::gofront::ReadSourceFile(name).get(f); !s.ok()) {
      std::fprintf(stderr, "parserBench: %s\n", s.message().c_str());
      return 1;
    }
    corpus().push_back(std::move(f));
  }
  if (corpus().empty()) {
    std::fprintf(stderr, "parserBench: no Go files (is go on PATH?)\n");
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
