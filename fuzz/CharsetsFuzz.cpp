// The character sets on their own buffers, for every kind of set: the
// built-in UTF forms, Windows-1251, single-byte charts, and multi-byte sets
// of the system, among them those whose characters give several code points
// (SHIFT_JISX0213, EUC-JISX0213, TSCII, BIG5-HKSCS) and GB18030's four-byte
// range. The first byte picks the set, the next two the pieces the text is
// handed on in and the rooms each call gets; the text read in those pieces
// gives what it gives read whole, and no call writes past its room.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "charsets/Charsets.h"

namespace {

const char* const Sets[] = {
    "UTF-8",  "UTF-16", "UTF-16LE",       "UTF-16BE",     "UTF-32",     "UTF-32LE",   "UTF-32BE",
    "CP1251", "KOI8-R", "CP866",          "IBM037",       "ISO-8859-5", "GB18030",    "SHIFT_JIS",
    "EUC-JP", "BIG5",   "SHIFT_JISX0213", "EUC-JISX0213", "TSCII",      "BIG5-HKSCS", "EUC-KR",
    "CP1258", "EUC-TW", "CP949",          "GBK",          "UHC",        "JOHAB",      "CP932",
};
constexpr std::size_t SetCount = sizeof Sets / sizeof Sets[0];

constexpr std::size_t GuardSize = 32;
constexpr unsigned char Guard = 0x5A;

// Sizes that the seed decides: of pieces, of rooms.
struct Sizes {
  std::uint32_t state;
  std::size_t Next(std::size_t least, std::size_t spread) {
    state = state * 1103515245 + 12345;
    return least + (state >> 8) % spread;
  }
};

bool GuardKept(const std::vector<unsigned char>& out, std::size_t room) {
  for (std::size_t k = room; k < out.size(); ++k)
    if (out[k] != Guard) return false;
  return true;
}

// How a text is handed on: pieces from leastPiece on, rooms from leastRoom
// on, each within its spread.
struct Handing {
  std::size_t leastPiece, pieceSpread, leastRoom, roomSpread;
};

// The text handed on in pieces, each call given a room of its own.
std::string Decode(const charsets::Charset& charset, const unsigned char* text, std::size_t size, Sizes pieces,
                   Sizes rooms, const Handing& handing) {
  charsets::Decoder decoder;
  charsets::StartDecoding(decoder, charset);
  std::vector<unsigned char> pending, out;
  std::string decoded;
  std::size_t at = 0;
  for (;;) {
    bool atEnd = at == size;
    std::size_t room = rooms.Next(handing.leastRoom, handing.roomSpread);
    out.assign(room + GuardSize, Guard);
    const unsigned char* begin = pending.data();
    const unsigned char* in = begin;
    std::size_t count = charsets::Decode(decoder, in, begin + pending.size(), out.data(), room, atEnd);
    FUZZ_CHECK(count <= room && GuardKept(out, room));
    FUZZ_CHECK(in >= begin && in <= begin + pending.size());
    decoded.append(reinterpret_cast<const char*>(out.data()), count);
    pending.erase(pending.begin(), pending.begin() + (in - begin));
    if (count > 0 || in != begin) continue;
    if (atEnd) break;
    // Without more input a decoder waits only on a character cut off.
    FUZZ_CHECK(pending.size() < charsets::MaxCharacterSize);
    std::size_t piece = pieces.Next(handing.leastPiece, handing.pieceSpread);
    if (piece > size - at) piece = size - at;
    pending.insert(pending.end(), text + at, text + at + piece);
    at += piece;
  }
  FUZZ_CHECK(pending.empty());
  return decoded;
}

// Windows-1251 written in the set, each call given a room of its own.
std::string Encode(const charsets::Charset& charset, const std::string& cp1251, Sizes pieces, Sizes rooms) {
  charsets::Encoder encoder;
  charsets::SetUpEncoder(encoder, charset, true);
  std::vector<unsigned char> out;
  std::string encoded;
  auto* text = reinterpret_cast<const unsigned char*>(cp1251.data());
  const unsigned char* end = text + cp1251.size();
  for (const unsigned char* at = text; at != end;) {
    const unsigned char* pieceEnd = at + std::min<std::size_t>(pieces.Next(1, 300), end - at);
    while (at != pieceEnd) {
      std::size_t room = rooms.Next(charsets::MinimumEncodeRoom, 200);
      out.assign(room + GuardSize, Guard);
      const unsigned char* before = at;
      std::size_t count = charsets::Encode(encoder, at, pieceEnd, out.data(), room);
      FUZZ_CHECK(count <= room && GuardKept(out, room) && at != before);
      encoded.append(reinterpret_cast<const char*>(out.data()), count);
    }
  }
  out.assign(charsets::MaxCharacterSize + GuardSize, Guard);
  std::size_t count = charsets::EncodeEnd(encoder, out.data());
  FUZZ_CHECK(GuardKept(out, charsets::MaxCharacterSize));
  encoded.append(reinterpret_cast<const char*>(out.data()), count);
  return encoded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  charsets::Charset charset;
  if (charsets::FindCharset(Sets[data[0] % SetCount], nullptr, charset) != charsets::Found::Yes) return 0;
  Sizes pieces{data[1]}, rooms{data[2]};
  const unsigned char* text = data + 3;
  size -= 3;
  std::string whole = Decode(charset, text, size, pieces, rooms, {size + 1, 1, 16 * size + 4096, 1});
  FUZZ_CHECK(Decode(charset, text, size, pieces, rooms, {1, 8, charsets::MinimumDecodeRoom, 64}) == whole);
  FUZZ_CHECK(Decode(charset, text, size, pieces, rooms, {1, 5000, charsets::MinimumDecodeRoom, 3000}) == whole);
  FUZZ_CHECK(Encode(charset, whole, pieces, rooms) == Encode(charset, whole, Sizes{0}, Sizes{1}));
  return 0;
}
