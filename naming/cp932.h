#pragma once

// The little that the program needs to know of Shift_JIS (code page 932):
// which bytes begin a double-byte character and which may follow one.  Names
// are otherwise handled as bytes.

constexpr bool IsLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

constexpr bool IsTrailByte(unsigned char byte) {
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}
