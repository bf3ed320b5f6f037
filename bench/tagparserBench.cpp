// Throughput of the struct tag parser: tags per second over a mix like the
// tags of real GORM models (most fields carry a short gorm sub-tag, many a
// json key too, a few use quotes and escapes), plus bytes per second on a
// long hostile tag to show that the cost stays linear.

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "tagparser/storage.h"

namespace {

constexpr std::string_view kRealisticTags[] = {
    R"(gorm:"primaryKey")",
    R"(gorm:"column:user_name;type:varchar(100);not null")",
    R"(json:"name,omitempty" gorm:"size:255;not null;uniqueIndex")",
    R"(gorm:"foreignKey:CompanyId;references:Id")",
    R"(json:"company_id")",
    R"(gorm:"many2many:user_languages;constraint:OnDelete:CASCADE")",
    R"(gorm:"default:'a;b';index:idx_name,unique")",
    R"(json:"created_at" gorm:"autoCreateTime")",
    R"(gorm:"type:decimal(10,2);default:0")",
    R"(gorm:"comment:the user\;s e-mail" json:"email")",
    R"(gorm:"index:idx_member,priority:2;not null")",
    R"(json:"-" gorm:"-")",
    R"(gorm:"constraint:OnUpdate:CASCADE,OnDelete:SET NULL;")",
    R"(gorm:"default:\"pending\";size:32" json:"status")",
    R"(gorm:"embedded;embeddedPrefix:author_")",
    R"(validate:"required,email" json:"contact" gorm:"size:128")",
};

void BM_ParseRealisticTags(benchmark::State& state) {
  size_t bytes = 0;
  for (std::string_view tag : kRealisticTags) bytes += tag.size();
  for (auto _ : state) {
    for (std::string_view tag : kRealisticTags) {
      auto result = mw::tagparser::Parse(tag);
      benchmark::DoNotOptimize(result);
    }
  }
  const auto n = static_cast<int64_t>(std::size(kRealisticTags));
  state.SetItemsProcessed(state.iterations() * n);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_ParseRealisticTags);

// A sub-tag of `n` bytes mixing backslashes, quotes and delimiters.
void BM_ParseHostileTag(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  std::string tag = "gorm:\"";
  const std::string_view piece = R"(a\\\;'b;c'\"d;)";
  while (tag.size() < n) tag += piece;
  tag += "\"";
  for (auto _ : state) {
    auto result = mw::tagparser::Parse(tag);
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(tag.size()));
}
BENCHMARK(BM_ParseHostileTag)->Arg(1 << 10)->Arg(1 << 14)->Arg(1 << 18);

}  // namespace
