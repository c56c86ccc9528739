// Texts on Unix: small ones live in the C heap; large ones are mapped from
// the system in whole huge pages, 2 MiB on x86-64 and on arm64 with 4 KiB
// pages, aligned to them and marked for them where the kernel offers them
// (Linux's transparent huge pages). A large text then costs one page fault
// for every 2 MiB it fills rather than one for every 4 KiB, which is most of
// the cost of filling fresh memory; and it moves, when it grows, by having
// its pages remapped rather than copied.
#include "../Memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace text::memory {

namespace {

constexpr std::size_t HugePage = std::size_t{2} << 20;
// Below a huge page a text stays in the heap, where it holds no more memory
// than it needs.
constexpr std::size_t MappedSize = HugePage;

std::size_t RoundUp(std::size_t size, std::size_t unit) { return (size + unit - 1) / unit * unit; }

// size bytes of fresh pages at a huge-page boundary, or null.
char* MapAligned(std::size_t size) {
  void* region = mmap(nullptr, size + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (region == MAP_FAILED) return nullptr;
  auto start = reinterpret_cast<std::uintptr_t>(region);
  std::uintptr_t aligned = RoundUp(start, HugePage);
  if (aligned != start) munmap(region, aligned - start);
  munmap(reinterpret_cast<void*>(aligned + size), start + HugePage - aligned);
#ifdef MADV_HUGEPAGE
  madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);  // a hint: without it, small pages
#endif
  return reinterpret_cast<char*>(aligned);
}

}  // namespace

void Grow(Block& block, std::size_t kept, std::size_t needed) {
  if (!block.mapped && needed < MappedSize) {
    void* grown = std::realloc(block.bytes, needed);
    if (!grown) throw std::bad_alloc();
    block.bytes = static_cast<char*>(grown);
    block.capacity = needed;
    return;
  }
  std::size_t capacity = RoundUp(needed, HugePage);
#ifdef MREMAP_MAYMOVE
  if (block.mapped && mremap(block.bytes, block.capacity, capacity, 0) != MAP_FAILED) {
    block.capacity = capacity;  // grown in place
    return;
  }
#endif
  char* fresh = MapAligned(capacity);
  if (!fresh) throw std::bad_alloc();
#ifdef MREMAP_MAYMOVE
  // Both ends are huge-page aligned, so the pages move whole.
  if (block.mapped &&
      mremap(block.bytes, block.capacity, block.capacity, MREMAP_MAYMOVE | MREMAP_FIXED, fresh) != MAP_FAILED) {
    block = {fresh, capacity, true};
    return;
  }
#endif
  if (kept > 0) std::memcpy(fresh, block.bytes, kept);
  Release(block);
  block = {fresh, capacity, true};
}

void Shrink(Block& block, std::size_t kept) {
  if (kept == 0) return Release(block);
  if (!block.mapped) {
    if (void* cut = std::realloc(block.bytes, kept)) {
      block.bytes = static_cast<char*>(cut);
      block.capacity = kept;
    }
    return;
  }
  std::size_t capacity = RoundUp(kept, static_cast<std::size_t>(sysconf(_SC_PAGESIZE)));
  if (capacity < block.capacity && munmap(block.bytes + capacity, block.capacity - capacity) == 0)
    block.capacity = capacity;
}

void Release(Block& block) {
  if (block.mapped)
    munmap(block.bytes, block.capacity);
  else
    std::free(block.bytes);
  block = Block();
}

}  // namespace text::memory
