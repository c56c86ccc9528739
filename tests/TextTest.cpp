// The growable text: its bytes survive every growth, from the heap into
// mapped pages and on across many huge pages, and a text taken from another
// holds what that held.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#ifdef TEXT_MAPPED_STORAGE
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#endif

#include "Storage.h"
#include "support/Sanitizer.h"
#include "text/Text.h"

namespace {

using text::Text;

// Bytes that differ from one place to the next, so that a piece lost,
// repeated or moved in a growth shows.
std::string Pattern(std::size_t length) {
  std::string bytes(length, '\0');
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 131 + i / 4099) % 251);
  return bytes;
}

void AppendString(Text& text, const std::string& bytes) {
  ASSERT_TRUE(text::Append(text, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
}

TEST(TextTest, KeepsItsBytesThroughEveryGrowth) {
  // Pieces of awkward sizes take the text through the heap, into pages and
  // through a dozen growths there.
  const std::string expected = Pattern(40u << 20);
  Text text;
  for (std::size_t at = 0, piece = 1; at < expected.size(); at += piece, piece = piece * 3 + 7) {
    piece = std::min(piece, expected.size() - at);
    AppendString(text, expected.substr(at, piece));
    ASSERT_EQ(text.size, at + piece);
    ASSERT_GE(text.capacity, text.size);
  }
  EXPECT_TRUE(View(text) == expected);
  text::storage::Release(text);
  EXPECT_EQ(text.size, 0u);
  EXPECT_EQ(text.bytes, nullptr);
}

// What a text's growth promises its users, whatever its policy: growing a
// byte at a time to several MiB takes few growths (the cost of an append is
// amortised), an append that fits grows nothing, and the text never holds
// much more memory than its bytes need, beyond a last huge page.
TEST(TextTest, GrowthIsAmortisedAndHoldsLittleMoreThanTheBytes) {
  Text text;
  std::size_t growths = 0, capacity = 0;
  const std::string piece = Pattern(1);
  for (std::size_t size = 0; size < (std::size_t{6} << 20); ++size) {
    AppendString(text, piece);
    if (text.capacity != capacity) {
      ++growths;
      capacity = text.capacity;
      // Mapped texts come in huge pages of 2 MiB.
      ASSERT_LE(text.capacity, 2 * text.size + (std::size_t{2} << 20)) << "at " << text.size << " bytes";
    }
  }
  EXPECT_LE(growths, 60u) << "growths of a text filled a byte at a time";
  std::size_t room = text.capacity - text.size;
  AppendString(text, Pattern(room));
  EXPECT_EQ(text.capacity, capacity) << "grown though the append fitted exactly";
  text::storage::Release(text);
}

TEST(TextTest, ClearKeepsTheMemoryForTheNextText) {
  Text text;
  AppendString(text, Pattern(3u << 20));
  const char* bytes = text.bytes;
  text::Clear(text);
  EXPECT_EQ(text.size, 0u);
  AppendString(text, Pattern(1u << 20));
  EXPECT_EQ(text.bytes, bytes);
  EXPECT_TRUE(View(text) == Pattern(1u << 20));
  text::storage::Release(text);
}

// A short text is copied and its source keeps its memory; a long one takes
// the source's memory, cut to its size, and the source is left with none:
// also one that had held more (1.9 MB in the memory of 5 MiB, as firstlast's
// segment is reused).
TEST(TextTest, TakeFromCopiesShortTextsAndMovesLongOnes) {
  for (std::size_t length : {std::size_t{0}, std::size_t{5}, std::size_t{1} << 18, (std::size_t{1} << 18) + 1,
                             std::size_t{1900000}, std::size_t{5} << 20}) {
    SCOPED_TRACE(testing::Message() << length << " bytes");
    Text source, taken;
    AppendString(taken, "what was there before");
    if (length == 1900000) {
      AppendString(source, Pattern(std::size_t{5} << 20));
      text::Clear(source);
    }
    AppendString(source, Pattern(length));
    const char* sourceBytes = source.bytes;
    ASSERT_TRUE(text::TakeFrom(taken, source));
    EXPECT_TRUE(View(taken) == Pattern(length));
    EXPECT_EQ(source.size, 0u);
    if (length > (1u << 18)) {
      EXPECT_EQ(source.bytes, nullptr);
      EXPECT_LT(taken.capacity - taken.size, 4096u);
    } else {
      EXPECT_EQ(source.bytes, sourceBytes);
      EXPECT_LE(taken.capacity, std::max<std::size_t>(64, taken.size));  // none of what it held before
    }
    text::storage::Release(source);
    text::storage::Release(taken);
  }
}

// Where there is no memory for more, a text says so and stays as it was:
// nothing throws, since a program short of memory may have none left for an
// exception.
TEST(TextTest, NoMemoryForMoreLeavesTheTextAsItWas) {
  if (UNDER_ADDRESS_SANITIZER) GTEST_SKIP() << "AddressSanitizer ends the program on an allocation it cannot make";
  Text text;
  AppendString(text, Pattern(100));
  const Text before = text;
  for (std::size_t count : {std::size_t{1} << 62, static_cast<std::size_t>(-1) - 10}) {
    EXPECT_EQ(text::MakeRoom(text, count), nullptr) << count << " bytes";
    EXPECT_FALSE(text::Append(text, reinterpret_cast<const unsigned char*>(text.bytes), count)) << count << " bytes";
    EXPECT_EQ(text.bytes, before.bytes);
    EXPECT_EQ(text.size, before.size);
    EXPECT_EQ(text.capacity, before.capacity);
  }
  EXPECT_TRUE(View(text) == Pattern(100));
  text::storage::Release(text);
}

#ifdef TEXT_MAPPED_STORAGE
// Whether the page at address is mapped: msync fails with ENOMEM on one
// that is not.
bool PageMapped(const char* address) {
  auto pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  auto page = reinterpret_cast<std::uintptr_t>(address) / pageSize * pageSize;
  return msync(reinterpret_cast<void*>(page), pageSize, MS_ASYNC) == 0 || errno != ENOMEM;
}

// What a mapped text does not hold is given back: the huge page mapped
// beyond it to find a boundary when it leaves the heap, and its pages past
// its bytes once it is cut to size.
TEST(TextTest, MappedMemoryBeyondTheTextIsGivenBack) {
  Text text;
  AppendString(text, Pattern(3u << 20));
  ASSERT_GE(text.capacity, 3u << 20);
  EXPECT_TRUE(PageMapped(text.bytes + text.capacity - 1));
  EXPECT_FALSE(PageMapped(text.bytes + text.capacity)) << "the page after the text's capacity is still mapped";

  Text source;
  AppendString(source, Pattern(5u << 20));
  const char* end = source.bytes + source.capacity;
  text::Clear(source);
  AppendString(source, Pattern((2u << 20) + 100));
  Text taken;
  ASSERT_TRUE(text::TakeFrom(taken, source));
  EXPECT_TRUE(View(taken) == Pattern((2u << 20) + 100));
  EXPECT_TRUE(PageMapped(taken.bytes + taken.size - 1));
  auto pageSize = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  for (const char* page = taken.bytes + (taken.size + pageSize - 1) / pageSize * pageSize; page < end; page += pageSize)
    ASSERT_FALSE(PageMapped(page)) << "a page past the taken text, " << page - taken.bytes
                                   << " bytes in, is still mapped";
  text::storage::Release(text);
  text::storage::Release(taken);
}
#endif

}  // namespace
