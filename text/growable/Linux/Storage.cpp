// Texts on Linux (mremap is its own): small ones live in the C heap; large
// ones are mapped from the system in whole huge pages (2 MiB on x86-64, and on arm64 with 4 KiB
// pages), marked for them where the kernel offers them (Linux's transparent
// huge pages). A large text then costs one page fault for every 2 MiB it
// fills rather than one for every 4 KiB, which is most of the cost of
// filling fresh memory.
//
// A mapped text grows with the kernel's moving remap: in place where the
// addresses after it are free, and otherwise by moving its pages to a larger
// range, never by copying them. Either way it stays one mapping, and only
// the growth is new address space, so a text of n bytes never needs more
// than about 1.5 n of it, as under an address-space limit (ulimit -v).
//
// What the calls rely on: a text is mapped exactly when its capacity is at
// least SmallestMappedText; a mapped text's start is page-aligned, as mmap
// and mremap give it, and its capacity is a whole number of pages (of huge
// pages after Grow, of pages after Shrink). The huge-page advice asks for nothing
// more: where a moved text's start is not at a huge-page boundary, its first
// and last pieces simply get small pages.
#include "../Storage.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace text::storage {

namespace {

constexpr std::size_t HugePage = std::size_t{2} << 20;
// Below a huge page a text stays in the heap, where it holds no more memory
// than it needs.
constexpr std::size_t SmallestMappedText = HugePage;

std::size_t RoundUp(std::size_t size, std::size_t unit) { return (size + unit - 1) / unit * unit; }

void AdviseHugePages([[maybe_unused]] char* bytes, [[maybe_unused]] std::size_t size) {
#ifdef MADV_HUGEPAGE
  madvise(bytes, size, MADV_HUGEPAGE);  // a hint: without it, small pages
#endif
}

// size bytes of fresh pages at a huge-page boundary, or null. The huge page
// mapped beyond them to find the boundary is given back at once.
char* MapAligned(std::size_t size) {
  void* region = mmap(nullptr, size + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (region == MAP_FAILED) return nullptr;
  auto start = reinterpret_cast<std::uintptr_t>(region);
  std::uintptr_t aligned = RoundUp(start, HugePage);
  if (aligned != start) munmap(region, aligned - start);
  munmap(reinterpret_cast<void*>(aligned + size), start + HugePage - aligned);
  AdviseHugePages(reinterpret_cast<char*>(aligned), size);
  return reinterpret_cast<char*>(aligned);
}

bool Mapped(const Text& text) { return text.capacity >= SmallestMappedText; }

}  // namespace

bool Grow(Text& text, std::size_t needed) {
  if (!Mapped(text) && needed < SmallestMappedText) return heap::Grow(text, needed);
  std::size_t capacity = RoundUp(needed, HugePage);
  if (Mapped(text)) {
    void* grown = mremap(text.bytes, text.capacity, capacity, MREMAP_MAYMOVE);
    if (grown == MAP_FAILED) return false;
    text.bytes = static_cast<char*>(grown);
    text.capacity = capacity;
    AdviseHugePages(text.bytes, capacity);
    return true;
  }
  // From the heap into pages: the copy is of less than a huge page.
  char* fresh = MapAligned(capacity);
  if (!fresh) return false;
  if (text.size > 0) std::memcpy(fresh, text.bytes, text.size);
  std::free(text.bytes);
  text.bytes = fresh;
  text.capacity = capacity;
  return true;
}

// A text that no longer fills a huge page goes back to the heap (a copy of
// less than one), so that it is mapped exactly when its capacity says so.
void Shrink(Text& text) {
  if (!Mapped(text)) return heap::Shrink(text);
  if (text.size == 0) return Release(text);
  if (text.size < SmallestMappedText) {
    if (void* small = std::malloc(text.size)) {
      std::memcpy(small, text.bytes, text.size);
      munmap(text.bytes, text.capacity);
      text.bytes = static_cast<char*>(small);
      text.capacity = text.size;
    }
    return;
  }
  std::size_t capacity = RoundUp(text.size, static_cast<std::size_t>(sysconf(_SC_PAGESIZE)));
  if (capacity < text.capacity && munmap(text.bytes + capacity, text.capacity - capacity) == 0)
    text.capacity = capacity;
}

void Release(Text& text) {
  if (!Mapped(text)) return heap::Release(text);
  munmap(text.bytes, text.capacity);
  text = Text();
}

}  // namespace text::storage
