#pragma once

#include <array>
#include <cstdint>

// The two 64-bit TEA-family block ciphers the radios speak. Each call works
// in place on exactly one 8-byte block (no padding, no chaining): callers cut
// their data into blocks themselves. Keys come from CipherKeys (the key file),
// never from the source.
//
//   void Xtea64Encipher(uint8_t block[8], const Xtea64Key &key);
//   void Xtea64Decipher(uint8_t block[8], const Xtea64Key &key);
//       XTEA, 64 cycles. Block words are big-endian: byte 0 is the most
//       significant byte of the first word, byte 4 of the second.
//       Keys: CipherKeys::memoryReadKey, CipherKeys::radioPasswordKey.
//
//   void Tea16Encipher(uint8_t block[8], const Tea16FixedWords &fixed, uint32_t keyWord);
//   void Tea16Decipher(uint8_t block[8], const Tea16FixedWords &fixed, uint32_t keyWord);
//       TEA cut to 16 cycles. Block words are little-endian: byte 3 is the
//       most significant byte of the first word, byte 7 of the second.
//       Key = (fixed[0], fixed[1], keyWord, fixed[2]), i.e. k0, k1, k2, k3 with
//       `fixed` = CipherKeys::tea16KeyWords and k2 = the caller's word
//       (CipherKeys::firmwareKeyWord for firmware files).

using Xtea64Key = std::array<uint32_t, 4>;
using Tea16FixedWords = std::array<uint32_t, 3>; // k0, k1, k3

void Xtea64Encipher(uint8_t block[8], const Xtea64Key &key);
void Xtea64Decipher(uint8_t block[8], const Xtea64Key &key);

void Tea16Encipher(uint8_t block[8], const Tea16FixedWords &fixed, uint32_t keyWord);
void Tea16Decipher(uint8_t block[8], const Tea16FixedWords &fixed, uint32_t keyWord);

// The cycle functions on two words with a free cycle count. The radios use
// 64 (XTEA) and 16 (TEA); the count is a parameter so the published 32-cycle
// test vectors can be run through the very same code.
void XteaEncipherWords(uint32_t &y, uint32_t &z, const std::array<uint32_t, 4> &k, unsigned cycles);
void XteaDecipherWords(uint32_t &y, uint32_t &z, const std::array<uint32_t, 4> &k, unsigned cycles);
void TeaEncipherWords(uint32_t &y, uint32_t &z, const std::array<uint32_t, 4> &k, unsigned cycles);
void TeaDecipherWords(uint32_t &y, uint32_t &z, const std::array<uint32_t, 4> &k, unsigned cycles);
