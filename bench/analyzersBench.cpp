// The cost of both analyzers on one package of the generated module
// (bench/gen_module.py: 30 models with gorm-tagged fields and relations),
// under the built-in rules and under GORM's rules and models, with the
// syntax trees parsed once beforehand. A run of the module does this 1,000
// times, on the workers, while `go list` runs; the two figures show what
// choosing GORM's rules adds to it.
//
// The Wide benchmarks give one model more and more tagged fields (columns,
// nullable ones, defaults GORM cannot read, relations to the model itself
// with constraints); their fitted complexity shows whether the cost per
// field stays flat. Under the built-in rules it does not: the search for a
// relation's back reference walks the model's fields for each relation.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/config.h"
#include "analysis/pass.h"
#include "analysis/reportedPositions.h"
#include "gormschema/viewAnalyzer.h"
#include "gofront/parser.h"
#include "gofront/sourceFile.h"
#include "nullSafetyCheck/nullSafetyCheck.h"
#include "relationsCheck/relationsCheck.h"
#include "support/arena.h"

namespace {

// The source gen_module.py writes for one package (its imports of other
// packages left out).
std::string packageSource(int models) {
  static constexpr const char* kFields[][3] = {
      {"Name", "string", "gorm:\"not null\""},
      {"Email", "*string", "gorm:\"uniqueIndex\""},
      {"Age", "int", "gorm:\"default:0\""},
      {"Note", "*string", "gorm:\"null\""},
      {"CreatedAt", "time.Time", "gorm:\"autoCreateTime\""},
      {"Score", "float64", "gorm:\"type:numeric(10,2);not null\""},
  };
  std::string src = "package pkg\n\nimport \"time\"\n\n";
  for (int m = 0; m < models; ++m) {
    const std::string name =
        "Model" + std::string(m < 10 ? "0" : "") + std::to_string(m);
    src += "type " + name + " struct {\n";
    src += "\tId uint `gorm:\"primaryKey\"`\n";
    for (const auto& f : kFields) {
      std::string lower = f[0];
      for (char& c : lower) c = static_cast<char>(std::tolower(c));
      src += std::string("\t") + f[0] + " " + f[1] + " `" + f[2] + " json:\"" +
             lower + "\"`\n";
    }
    if (m > 0) {
      const std::string prev =
          "Model" + std::string(m - 1 < 10 ? "0" : "") + std::to_string(m - 1);
      src += "\t" + prev + "Id uint\n";
      src += "\t" + prev + " " + prev + " `gorm:\"foreignKey:" + prev +
             "Id;references:Id\"`\n";
    }
    if (m + 1 < models) {
      src += "\tItems []Model" + std::string(m + 1 < 10 ? "0" : "") +
             std::to_string(m + 1) + "\n";
    }
    src += "}\n\n";
  }
  return src + "var _ = time.Now\n";
}

class NullTrace : public mw::analysis::TraceOutput {
 public:
  void Write(std::string_view) override {}
};

// One model of `fields` tagged fields, four kinds in turn.
std::string wideSource(int fields) {
  std::string src = "package pkg\n\ntype Wide struct {\n\tID uint\n";
  for (int i = 0; i < fields; ++i) {
    const std::string n = std::to_string(i);
    switch (i % 4) {
      case 0:
        src +=
            "\tName" + n + " string `gorm:\"column:name_" + n + ";size:64\"`\n";
        break;
      case 1:
        src += "\tNote" + n + " *string `gorm:\"not null\"`\n";
        break;
      case 2:
        src += "\tCount" + n + " int `gorm:\"default:none\"`\n";
        break;
      case 3:
        src += "\tParent" + n + "ID *uint\n\tParent" + n +
               " *Wide `gorm:\"foreignKey:Parent" + n +
               "ID;constraint:OnDelete:SET NULL\"`\n";
        break;
    }
  }
  return src + "}\n";
}

void runAnalyzers(benchmark::State& state, const mw::analysis::Config& config,
                  const std::string& text) {
  mw::gofront::FileSet fset;
  mw::Arena arena;
  const mw::gofront::SourceFile source("pkg.go", text);
  const mw::gofront::ast::File* file =
      mw::gofront::ParseFile(fset, arena, "pkg.go", source.text(), nullptr);
  const mw::gofront::ast::File* files[] = {file};
  NullTrace trace;
  size_t findings = 0;
  for (auto _ : state) {
    // The passes of one run share the positions they have reported on; a
    // new run starts with none, as a new process would. The two passes
    // over the package read one view of it, made first where the
    // configuration needs one, as the driver's do.
    mw::analysis::ReportedPositions reported;
    const mw::analysis::Analyzer& view = mw::gormschema::GormViewAnalyzer;
    std::shared_ptr<void> made;
    std::vector<mw::analysis::PrerequisiteResult> inputs;
    if (view.needed(config)) {
      std::vector<mw::analysis::Diagnostic> none;
      mw::analysis::Pass pass(view, files, fset, &none, &trace, &config);
      benchmark::DoNotOptimize(view.run(pass));
      made = pass.TakeResult();
      inputs.push_back({&view, made.get()});
    }
    for (const mw::analysis::Analyzer* a :
         {&mw::nullSafetyCheck::NullSafetyAnalyzer,
          &mw::relationsCheck::RelationsAnalyzer}) {
      std::vector<mw::analysis::Diagnostic> diags;
      mw::analysis::Pass pass(*a, files, fset, &diags, &trace, &config,
                              &reported);
      pass.SetPrerequisiteResults(inputs);
      benchmark::DoNotOptimize(a->run(pass));
      findings += diags.size();
    }
  }
  state.counters["findings"] =
      static_cast<double>(findings) / static_cast<double>(state.iterations());
}

mw::analysis::Config gormConfig() {
  mw::analysis::Config config;
  config.models = mw::analysis::Config::Models::kGorm;
  config.rules = mw::analysis::Config::Rules::kGorm;
  return config;
}

void BM_BuiltinRules(benchmark::State& state) {
  runAnalyzers(state, mw::analysis::Config::Default(), packageSource(30));
}
BENCHMARK(BM_BuiltinRules);

void BM_GormRules(benchmark::State& state) {
  runAnalyzers(state, gormConfig(), packageSource(30));
}
BENCHMARK(BM_GormRules);

void BM_WideBuiltinRules(benchmark::State& state) {
  const int fields = static_cast<int>(state.range(0));
  runAnalyzers(state, mw::analysis::Config::Default(), wideSource(fields));
  state.SetComplexityN(fields);
}
BENCHMARK(BM_WideBuiltinRules)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 14)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_WideGormRules(benchmark::State& state) {
  const int fields = static_cast<int>(state.range(0));
  runAnalyzers(state, gormConfig(), wideSource(fields));
  state.SetComplexityN(fields);
}
BENCHMARK(BM_WideGormRules)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 14)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
