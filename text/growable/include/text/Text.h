// A growable byte text for texts that may be far larger than memory is
// comfortable with: firstlast's segment and words. It grows by half its size
// at a time in memory that the platform gives it (Linux/Storage.cpp on
// Linux, HeapStorage.cpp elsewhere); each says what growing costs there.
#pragma once

#include <cstddef>
#include <string_view>

namespace text {

// An empty text is all zeros, so a program-wide text needs no set-up. A text
// keeps its memory while it is cleared (Clear); TakeFrom gives a long one's
// memory to another text, cut to its size.
struct Text {
  char* bytes = nullptr;
  std::size_t size = 0;
  std::size_t capacity = 0;
};

// What the text's operations do where there is no memory for them: they
// give false (or null), and the text stays as it was. Nothing here throws,
// since a program short of memory may have none left for an exception.

// Adds count bytes, which must lie outside the text, to its end; false
// where there is no memory for them.
[[nodiscard]] bool Append(Text& text, const unsigned char* bytes, std::size_t count);

// Makes room for count more bytes at the text's end, growing it as Append
// would, and gives where they go: for a read straight into the text. The
// text's size stays as it is until Extend counts what was written there.
// Null where there is no memory for them.
[[nodiscard]] unsigned char* MakeRoom(Text& text, std::size_t count);

// Counts count bytes written at the text's end, in room that MakeRoom made,
// as the text's own.
inline void Extend(Text& text, std::size_t count) { text.size += count; }

// Empties the text but keeps its memory, whose pages are then already in
// place for the next text: refilling fresh pages costs more than copying.
void Clear(Text& text);

// Makes text what source holds and empties source. A short text is copied,
// so that source keeps its memory for the next; a long one takes source's
// memory, cut to its own size, so that no memory is held for a text that is
// gone. False where there is no memory for the copy.
[[nodiscard]] bool TakeFrom(Text& text, Text& source);

inline std::string_view View(const Text& text) { return {text.bytes, text.size}; }

}  // namespace text
