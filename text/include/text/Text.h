// A growable byte text for texts that may be far larger than memory is
// comfortable with. It grows by half its size at a time in memory that the
// platform gives it: where the platform can move a large block by remapping
// its pages rather than copying them, a text never needs twice its size
// while it grows, as std::string does at each doubling.
#pragma once

#include <cstddef>
#include <string_view>

namespace text {

namespace memory {
// The memory a text lives in, which the platform's own file gives and takes.
struct Block {
  char* bytes = nullptr;
  std::size_t capacity = 0;
  bool mapped = false;  // taken from the system's pages rather than the C heap
};
}  // namespace memory

class Text {
 public:
  Text() = default;
  Text(Text&& other) noexcept;
  Text& operator=(Text&& other) noexcept;
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
  ~Text();

  // The bytes may lie in the text's own memory if the text holds them
  // without growing, as after Clear.
  void Append(const unsigned char* bytes, std::size_t count);
  // Empties the text but keeps its memory, whose pages are then already in
  // place for the next text: refilling fresh pages costs more than copying.
  void Clear();
  // Makes this text what source holds and empties source. A short text is
  // copied, so that source keeps its memory for the next; a long one takes
  // source's memory, cut to its own size, so that no memory is held for a
  // text that is gone.
  void TakeFrom(Text& source);

  std::string_view View() const { return {block_.bytes, size_}; }

 private:
  // Room for count more bytes after the text, growing it if need be.
  unsigned char* Room(std::size_t count);

  memory::Block block_;
  std::size_t size_ = 0;
};

}  // namespace text
