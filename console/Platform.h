// What each platform's implementation file provides to Console.cpp and the
// conversion edge: Unix/ and Windows/ for the programs, InMemory/ for the
// tests and fuzz targets. Not part of the console's interface.
#pragma once

#include <cstddef>

namespace console::platform {

// Takes the standard streams as they are, and on Windows a console's modes
// for typing and writing.
void Start();

// Puts back what Start changed, at the end of a normal run, and closes
// standard output where a file system may report a write's failure only at
// close; false on failure, with the error number in error. ExitReporting
// puts back what Start changed too, on its way out.
bool Finish(int& error);

// Whether output should be written out after every write statement.
bool OutputIsInteractive();

// Whether standard input is a terminal or a console: typed text, which
// --encoding leaves alone.
bool InputIsTyped();

// The name of the character set that a terminal's text is in, where the
// edge converts it: the locale's on POSIX systems (the C locale's ASCII
// counting as UTF-8); null on Windows, whose console is switched to code
// page 1251 instead. Text meant for a person (console::WriteLocaleText) is
// written in it too.
const char* TerminalCharsetName();

// Whether text is written with LF line ends rather than CR LF, as the
// system's own text files are.
extern const bool LfLineEnds;

// A character set that the system converts, for one stream of the run. It
// is SingleByte where every byte alone decodes to one character or to none,
// and a run of bytes to those characters in turn: its code points are then
// in codePoints and decoder is null. Otherwise decoder converts the stream
// to code points, keeping its state from read to read. encoder converts
// code points to the set, keeping its state (a byte-order mark, a shift)
// from write to write; where it keeps none, each code point is encoded
// alone as in any run, and EncoderStateless is set. sameAs names a set that
// the edge converts itself, where the system calls it by a name of its own
// (a code page's number).
inline constexpr char32_t NoCodePoint = 0xFFFFFFFF;
struct SystemCharset {
  bool singleByte = false;
  char32_t codePoints[256] = {};
  void* decoder = nullptr;
  void* encoder = nullptr;
  bool encoderStateless = false;
  const char* sameAs = nullptr;
};

// Opens the system's converters for the set the user calls name (a name of
// letters, digits and the separators of set names, checked before). Unknown
// where the system has no set of that name, NotConverted where it has one
// that cannot be converted as a stream here, OutOfMemory where there was no
// memory to open it.
enum class Opened { Yes, Unknown, NotConverted, OutOfMemory };
Opened OpenCharset(const char* name, SystemCharset& charset);

// Decodes from in into at most room code points, advancing in; a malformed
// sequence gives one U+FFFD and is stepped over whole (a code unit, or more,
// in a set of wide units). Stops at a character cut off by end, unless
// atEnd, where it is one U+FFFD and what the decoder still holds back is
// given too. Gives the number of code points.
std::size_t DecodeStream(void* decoder, const unsigned char*& in, const unsigned char* end, char32_t* codes,
                         std::size_t room, bool atEnd);
// Encodes from codes into out, which has room bytes, advancing codes past
// what fitted; a code point that the set lacks is written as "?". Gives the
// number of bytes written. EncodeStreamEnd writes what ends the stream (a
// shift back), at most room bytes.
std::size_t EncodeStream(void* encoder, const char32_t*& codes, const char32_t* end, unsigned char* out,
                         std::size_t room);
std::size_t EncodeStreamEnd(void* encoder, unsigned char* out, std::size_t room);

// Sets the console up for the run, once the arguments are read:
// streamsConverted where the bytes of standard input and output that are
// not typed or shown carry another character set than Windows-1251. On
// Windows the code pages are switched to 1251 where the streams show there.
void SwitchConsole(bool streamsConverted);

// Fills buffer with bytes of standard input as they come, waiting until
// there are some; 0 at end of input, or on failure with the system's error
// number in error.
std::size_t Read(unsigned char* buffer, std::size_t capacity, int& error);

// Whether a large read is best made straight into the caller's memory rather
// than into the console's buffer and copied from there.
bool ReadsStraightIntoCallers();

// Writes all count bytes; false on failure, with the error number in error.
bool Write(const unsigned char* bytes, std::size_t count, int& error);

// The system's text for an error number, without a final full stop or line
// end, in a buffer of size bytes.
void DescribeError(int error, char* text, std::size_t size);

// Writes "<programName>: <message>" and a line end to standard error, whole
// at any length, and ends the program with exitStatus. Needs no memory of
// its own: the failure may be a lack of it.
[[noreturn]] void ExitReporting(const char* programName, const char* message, int exitStatus);

}  // namespace console::platform
