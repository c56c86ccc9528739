// Texts on Windows, and on POSIX systems other than Linux (whose mremap
// the Linux file needs), live in the C heap. Growing one may copy it: for
// that moment the old block and the new, half as large again, are both
// held, so a text of n bytes may need 2.5 n of memory while it grows, and
// each growth costs a copy of what it holds. The Linux build takes this
// file too with -DTEXT_HEAP_STORAGE=ON, and its tests always try it.
#include "Storage.h"

namespace text::storage {

bool Grow(Text& text, std::size_t needed) { return heap::Grow(text, needed); }

void Shrink(Text& text) { heap::Shrink(text); }

void Release(Text& text) { heap::Release(text); }

}  // namespace text::storage
