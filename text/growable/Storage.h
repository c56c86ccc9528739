// Memory for a growable text, from the platform: one interface, one
// implementation file for each platform. Not part of the text's interface.
#pragma once

#include <cstddef>

#include "text/Text.h"

namespace text::storage {

// Makes text's memory hold at least needed bytes, its first text.size bytes
// unchanged; false, with the text as it was, where there is no memory for
// it.
[[nodiscard]] bool Grow(Text& text, std::size_t needed);

// Gives back what lies beyond the text's bytes, as far as the platform can;
// the bytes may then have moved. Never fails: at worst all stays as it is.
void Shrink(Text& text);

// Gives back all of the text's memory, which is then empty.
void Release(Text& text);

// The same three in the C heap (Heap.cpp), which every platform has: for
// all texts on some, for the small ones on others.
namespace heap {
[[nodiscard]] bool Grow(Text& text, std::size_t needed);
void Shrink(Text& text);
void Release(Text& text);
}  // namespace heap

}  // namespace text::storage
