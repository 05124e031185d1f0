#pragma once
// Free lists for objects the frame makes and drops often (a light that blinks makes tweens
// twice a second): an allocator that keeps each freed block for the next object of its size,
// so steady frames need nothing from the heap. Blocks are kept per thread and never given
// back; builds with a sanitizer use the heap throughout, so the sanitizer sees every object.
#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUORVAN_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define QUORVAN_SANITIZED 1
#endif
#endif

namespace engine {

namespace detail {
template <size_t Size>
struct FreeBlocks {
  struct Block {
    Block* next;
  };
  static inline thread_local Block* head = nullptr;
};
}  // namespace detail

template <class T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}

  T* allocate(size_t n) {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "blocks have the heap's alignment");
#ifndef QUORVAN_SANITIZED
    if (n == 1) {
      auto*& head = detail::FreeBlocks<Size()>::head;
      if (auto* b = head) {
        head = b->next;
        return reinterpret_cast<T*>(b);
      }
    }
#endif
    return static_cast<T*>(::operator new(n* Size()));
  }
  void deallocate(T* p, [[maybe_unused]] size_t n) noexcept {
#ifndef QUORVAN_SANITIZED
    if (n == 1) {
      auto* b = reinterpret_cast<typename detail::FreeBlocks<Size()>::Block*>(p);
      b->next = detail::FreeBlocks<Size()>::head;
      detail::FreeBlocks<Size()>::head = b;
      return;
    }
#endif
    ::operator delete(p);
  }
  template <class U>
  bool operator==(const PoolAllocator<U>&) const noexcept {
    return true;
  }

 private:
  static constexpr size_t Size() { return sizeof(T) < sizeof(void*) ? sizeof(void*) : sizeof(T); }
};

}  // namespace engine
