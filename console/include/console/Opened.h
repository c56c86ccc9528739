// How opening a character set for --encoding ended, as the console, its
// conversion edge and the system's sets all tell it. Its own header, so that
// the edge below the console needs nothing else of the console's interface.
#pragma once

namespace console {

enum class Opened { Yes, Unknown, NotConverted, OutOfMemory };

}  // namespace console
