// TextMemo: what a pure function of a text gives, made once per distinct
// text and kept as long as the memo lives; and RunMemo, the memo a worker
// keeps for the whole run. The sources of a run repeat a few struct tags
// and field names many times (`gorm:"primaryKey"`, `json:"id"`, ID,
// CreatedAt), within a package and across packages, and reading one is a
// function of its text alone: every such memo of the analyzers is a
// RunMemo, so they are all found by that name and share one lifetime.
//
// Also TextHash, which lets any map keyed by std::string be searched with a
// std::string_view, without a copy of the key.
//
// Ownership: a memo owns copies of its texts and its values. A value is
// made in place and never moves, so its address stays valid, and tells the
// texts apart, for the memo's whole life. A TextMemo is not safe for
// concurrent use; a RunMemo belongs to one thread (see below).

#ifndef MODELWARDEN_SUPPORT_TEXTMEMO_H_
#define MODELWARDEN_SUPPORT_TEXTMEMO_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace mw {

// Hashes std::string and std::string_view alike (a transparent hash).
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const {
    return std::hash<std::string_view>{}(s);
  }
};

template <typename V>
class TextMemo {
 public:
  TextMemo() = default;
  TextMemo(const TextMemo&) = delete;
  TextMemo& operator=(const TextMemo&) = delete;

  // The value kept for `text`. The first call for a text keeps a
  // default-made V and then calls fill(text, value) on it in its final
  // place, so the value may point into itself.
  template <typename Fill>
  const V& Get(std::string_view text, Fill&& fill) {
    if (auto it = values_.find(text); it != values_.end()) return it->second;
    V& value = values_.try_emplace(std::string(text)).first->second;
    fill(text, value);
    return value;
  }

  // How many distinct texts the memo holds.
  size_t size() const { return values_.size(); }

 private:
  // Nodes of an unordered_map never move, which keeps values in place.
  std::unordered_map<std::string, V, TextHash, std::equal_to<>> values_;
};

// The calling thread's memo for `Purpose` (an empty type that names what
// the memo holds), made on first use and kept until the thread ends. The
// threads that run analyzers (the driver's workers, the single thread of a
// vet-tool unit) live for the whole run, so each distinct text is read at
// most once per worker and run, and a memo of the worker's own needs no
// lock. A memo grows with the distinct texts the run reads, which the
// run's sources bound. Values stay valid, and may be read by any thread,
// as long as the thread that made them lives: for a worker, the rest of
// the run.
template <typename Purpose, typename V>
TextMemo<V>& RunMemo() {
  thread_local TextMemo<V> memo;
  return memo;
}

}  // namespace mw

#endif  // MODELWARDEN_SUPPORT_TEXTMEMO_H_
