// Memory for a growable text, from the platform: one interface, one
// implementation file for each platform. Not part of the text's interface.
#pragma once

#include <cstddef>

#include "text/Text.h"

namespace text::memory {

// Makes block hold at least needed bytes, its first kept bytes unchanged.
// Throws std::bad_alloc when there is no memory for it.
void Grow(Block& block, std::size_t kept, std::size_t needed);

// Gives back what lies beyond the first kept bytes, as far as the platform
// can; block may then have moved. Never fails: at worst it stays as it is.
void Shrink(Block& block, std::size_t kept);

// Gives back the whole block, which is then empty.
void Release(Block& block);

}  // namespace text::memory
