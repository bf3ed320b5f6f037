// Arena: a bump allocator for objects that all die together.
//
// Each loaded package (and each parsed file) owns one Arena that holds its
// syntax tree and the few texts computed while parsing. Nothing allocated
// here is destroyed one by one, so New<T> accepts only trivially destructible
// types. An Arena is not thread-safe: one thread fills it, and after that it
// is only read.

#ifndef MODELWARDEN_SUPPORT_ARENA_H_
#define MODELWARDEN_SUPPORT_ARENA_H_

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace mw {

class Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  Arena(Arena&&) = default;
  Arena& operator=(Arena&&) = default;

  // Returns `bytes` bytes aligned to `align` (a power of two).
  void* Allocate(size_t bytes, size_t align = alignof(std::max_align_t)) {
    assert(bytes > 0);
    uintptr_t p = (reinterpret_cast<uintptr_t>(ptr_) + align - 1) & ~(align - 1);
    if (ptr_ != nullptr && p + bytes <= reinterpret_cast<uintptr_t>(end_)) {
      ptr_ = reinterpret_cast<char*>(p + bytes);
      return reinterpret_cast<void*>(p);
    }
    return AllocateSlow(bytes, align);
  }

  template <typename T, typename... Args>
  T* New(Args&&... args) {
    static_assert(std::is_trivially_destructible_v<T>,
                  "arena objects are never destroyed");
    return new (Allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
  }

  // Copies a list built in a scratch vector into the arena.
  template <typename T>
  std::span<T> CopySpan(std::span<const T> items) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (items.empty()) return {};
    T* out = static_cast<T*>(Allocate(sizeof(T) * items.size(), alignof(T)));
    std::memcpy(static_cast<void*>(out), items.data(), sizeof(T) * items.size());
    return {out, items.size()};
  }

  // Copies a computed text into the arena and returns a view of the copy.
  std::string_view CopyString(std::string_view s) {
    if (s.empty()) return {};
    char* out = static_cast<char*>(Allocate(s.size(), 1));
    std::memcpy(out, s.data(), s.size());
    return {out, s.size()};
  }

  // Bytes reserved from the system so far (for memory accounting).
  size_t MemoryUsage() const { return usage_; }

 private:
  static constexpr size_t kBlockSize = 64 * 1024;

  void* AllocateSlow(size_t bytes, size_t align) {
    // Large requests get a block of their own so the current block's tail
    // is not wasted.
    if (bytes + align > kBlockSize / 4) {
      blocks_.push_back(std::make_unique_for_overwrite<char[]>(bytes + align));
      usage_ += bytes + align;
      uintptr_t p = reinterpret_cast<uintptr_t>(blocks_.back().get());
      return reinterpret_cast<void*>((p + align - 1) & ~(align - 1));
    }
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
    usage_ += kBlockSize;
    ptr_ = blocks_.back().get();
    end_ = ptr_ + kBlockSize;
    return Allocate(bytes, align);
  }

  char* ptr_ = nullptr;
  char* end_ = nullptr;
  size_t usage_ = 0;
  std::vector<std::unique_ptr<char[]>> blocks_;
};

}  // namespace mw

#endif  // MODELWARDEN_SUPPORT_ARENA_H_
