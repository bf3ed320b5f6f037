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

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define MW_ARENA_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define MW_ARENA_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define MW_ARENA_POISON(p, n) ((void)(p), (void)(n))
#define MW_ARENA_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace mw {

// A cache line of its own: each worker allocates from its own arena at
// every node, and two arenas side by side would make the workers' writes
// fight over one line (measured: the parse on two workers of a module of
// 1,000 files took nearly as long as on one).
class alignas(64) Arena {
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
      MW_ARENA_UNPOISON(reinterpret_cast<void*>(p), bytes);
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

  // Copies a computed text into the arena and returns a view of the copy.
  std::string_view CopyString(std::string_view s) {
    if (s.empty()) return {};
    char* out = static_cast<char*>(Allocate(s.size(), 1));
    std::memcpy(out, s.data(), s.size());
    return {out, s.size()};
  }

  // Bytes reserved from the system so far (for memory accounting).
  size_t MemoryUsage() const { return usage_; }

  // Forgets every object at once. The first block stays for what comes
  // next, so an arena that is filled and reset over and over (a scratch
  // arena) touches the same memory each time; the others go back to the
  // allocator. Under AddressSanitizer the kept block is poisoned, so a
  // pointer that outlived the reset is caught when used.
  void Reset() {
    if (blocks_.empty()) return;
    size_t first = blocks_.front().size;
    for (size_t i = 1; i < blocks_.size(); ++i) usage_ -= blocks_[i].size;
    blocks_.resize(1);
    ptr_ = blocks_.front().bytes.get();
    end_ = ptr_ + first;
    MW_ARENA_POISON(ptr_, first);
  }

 private:
  static constexpr size_t kBlockSize = 64 * 1024;

  void* AllocateSlow(size_t bytes, size_t align) {
    // Large requests get a block of their own so the current block's tail
    // is not wasted.
    if (bytes + align > kBlockSize / 4) {
      char* block = newBlock(bytes + align);
      uintptr_t p = reinterpret_cast<uintptr_t>(block);
      return reinterpret_cast<void*>((p + align - 1) & ~(align - 1));
    }
    ptr_ = newBlock(kBlockSize);
    end_ = ptr_ + kBlockSize;
    MW_ARENA_POISON(ptr_, kBlockSize);
    return Allocate(bytes, align);
  }

  char* newBlock(size_t size) {
    blocks_.push_back({std::make_unique_for_overwrite<char[]>(size), size});
    usage_ += size;
    return blocks_.back().bytes.get();
  }

  struct Block {
    std::unique_ptr<char[]> bytes;
    size_t size;
  };

  char* ptr_ = nullptr;
  char* end_ = nullptr;
  size_t usage_ = 0;
  std::vector<Block> blocks_;
};

}  // namespace mw

#endif  // MODELWARDEN_SUPPORT_ARENA_H_
