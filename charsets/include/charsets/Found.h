// How looking up a character set by its name ended, as the character sets
// and the console's --encoding both tell it. Its own header, so that the
// console's interface takes nothing else of the character sets.
#pragma once

namespace charsets {

enum class Found { Yes, Unknown, NotConverted, OutOfMemory };

}  // namespace charsets
