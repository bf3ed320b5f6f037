#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/textMemo.h"

namespace mw {
namespace {

// A value that points into itself, as a tag's reading points at its own
// settings: it must be filled where it stays.
struct SelfView {
  std::string text;
  const std::string* self = nullptr;
};

TEST(TextMemo, FillsOncePerTextInPlace) {
  TextMemo<SelfView> memo;
  int fills = 0;
  const auto fill = [&](std::string_view text, SelfView& v) {
    ++fills;
    v.text = std::string(text) + "!";
    v.self = &v.text;
  };
  const SelfView& a = memo.Get("a", fill);
  std::vector<const SelfView*> others;
  // Enough texts to make the table grow several times.
  for (int i = 0; i < 1000; ++i) {
    others.push_back(&memo.Get("t" + std::to_string(i), fill));
  }
  // A view of a text held elsewhere finds the kept value without a fill.
  const std::string again = "a";
  EXPECT_EQ(&memo.Get(std::string_view(again), fill), &a);
  EXPECT_EQ(&memo.Get("t500", fill), others[500]);
  EXPECT_EQ(fills, 1001);
  EXPECT_EQ(memo.size(), 1001u);
  EXPECT_EQ(a.text, "a!");
  EXPECT_EQ(a.self, &a.text);
  EXPECT_EQ(*others[999]->self, "t999!");
}

// A run's memo is its thread's own (no lock guards it) and its purpose's
// own (two purposes with one value type must not see each other's texts).
TEST(RunMemo, OnePerThreadAndPurpose) {
  struct Upper;
  struct Lower;
  const auto upper = [](std::string_view text, std::string& v) {
    v = "U:" + std::string(text);
  };
  const auto lower = [](std::string_view text, std::string& v) {
    v = "L:" + std::string(text);
  };
  using UpperMemo = TextMemo<std::string>& (*)();
  const UpperMemo upper_memo = &RunMemo<Upper, std::string>;
  TextMemo<std::string>& mine = upper_memo();
  TextMemo<std::string>& lower_memo = RunMemo<Lower, std::string>();
  EXPECT_EQ(&upper_memo(), &mine);
  EXPECT_NE(&lower_memo, &mine);
  const std::string& a = mine.Get("a", upper);
  EXPECT_EQ(a, "U:a");
  EXPECT_EQ(lower_memo.Get("a", lower), "L:a");

  const TextMemo<std::string>* other = nullptr;
  size_t other_size = 1;
  std::thread([&] {
    other = &upper_memo();
    other_size = other->size();
  }).join();
  EXPECT_NE(other, &mine);
  EXPECT_EQ(other_size, 0u);
  // What this thread kept is still there.
  EXPECT_EQ(&mine.Get("a", upper), &a);
}

}  // namespace
}  // namespace mw
