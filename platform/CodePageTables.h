// Character data of the single-byte Windows code pages.
#pragma once

namespace rtl {

// The 128 characters of bytes 0x80-0xFF of code page 874 or 1250..1258; nullptr for any other
// number.
const char16_t* CodePageHighHalf(int codePage);

}  // namespace rtl
