/*
 * Encrypts and decrypts 8-byte blocks in place with XTEA and TEA. Each block function loads two
 * 32-bit words, runs the matching word routine and stores them back. The XTEA pair reads words
 * big-endian and the TEA pair little-endian, so the loaders cannot be swapped without changing the
 * output. Enciphering and deciphering must agree on key, byte order and cycle count.
 */
#include "protocol/ciphers.h"

namespace {

constexpr uint32_t kDelta = 0x9E3779B9u;

uint32_t LoadBigEndian(const uint8_t *p)
{
    // Widening before the shift matters: a byte of 0x80 or more shifted by 24 would not fit a
    // signed int.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

void StoreBigEndian(uint8_t *p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

uint32_t LoadLittleEndian(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void StoreLittleEndian(uint8_t *p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

std::array<uint32_t, 4> Tea16Key(const Tea16FixedWords &fixed, uint32_t keyWord)
{
    // The variable word sits third, as k[2], so it enters only the update of z.
    return {fixed[0], fixed[1], keyWord, fixed[2]};
}

// One cycle updates both words, so these counts mean 128 and 32 half-rounds.
constexpr unsigned kXtea64Cycles = 64;
constexpr unsigned kTea16Cycles = 16;

} // namespace

void XteaEncipherWords(uint32_t &y, uint32_t &z, const std::array<uint32_t, 4> &k, unsigned cycles)
{
    uint32_t sum = 0;
    for (unsigned i = 0; i < cycles; ++i) {
        // The key word is picked by the sum before delta is added, while z below uses the sum
        // after it.
        y += (((z << 4) ^ (z >> 5)) + z) ^ (sum + k[sum & 3]);
        sum += kDelta;
        z += (((y << 4) ^ (y >> 5)) + y) ^ (sum + k[(sum >> 11) & 3]);
    }
}

void XteaDecipherWords(uint32_t &y, uint32_t &z, const std::array<uint32_t, 4> &k, unsigned cycles)
{
    // Starts from the sum enciphering ended with, modulo 2^32: 64 cycles give 0x8DDE6E40. The loop
    // then undoes the steps in reverse order, z first.
    uint32_t sum = kDelta * cycles;
    for (unsigned i = 0; i < cycles; ++i) {
        z -= (((y << 4) ^ (y >> 5)) + y) ^ (sum + k[(sum >> 11) & 3]);
        sum -= kDelta;
        y -= (((z << 4) ^ (z >> 5)) + z) ^ (sum + k[sum & 3]);
    }
}

void TeaEncipherWords(uint32_t &y, uint32_t &z, const std::array<uint32_t, 4> &k, unsigned cycles)
{
    uint32_t sum = 0;
    for (unsigned i = 0; i < cycles; ++i) {
        // Unlike XTEA above, delta is added first, so both halves of a cycle use the same sum.
        sum += kDelta;
        y += ((z << 4) + k[0]) ^ (z + sum) ^ ((z >> 5) + k[1]);
        z += ((y << 4) + k[2]) ^ (y + sum) ^ ((y >> 5) + k[3]);
    }
}

void TeaDecipherWords(uint32_t &y, uint32_t &z, const std::array<uint32_t, 4> &k, unsigned cycles)
{
    uint32_t sum = kDelta * cycles;
    for (unsigned i = 0; i < cycles; ++i) {
        z -= ((y << 4) + k[2]) ^ (y + sum) ^ ((y >> 5) + k[3]);
        y -= ((z << 4) + k[0]) ^ (z + sum) ^ ((z >> 5) + k[1]);
        // Subtracted only after both words are restored, mirroring the addition at the start of an
        // enciphering cycle.
        sum -= kDelta;
    }
}

void Xtea64Encipher(uint8_t block[8], const Xtea64Key &key)
{
    uint32_t y = LoadBigEndian(block), z = LoadBigEndian(block + 4);
    XteaEncipherWords(y, z, key, kXtea64Cycles);
    StoreBigEndian(block, y);
    StoreBigEndian(block + 4, z);
}

void Xtea64Decipher(uint8_t block[8], const Xtea64Key &key)
{
    uint32_t y = LoadBigEndian(block), z = LoadBigEndian(block + 4);
    XteaDecipherWords(y, z, key, kXtea64Cycles);
    StoreBigEndian(block, y);
    StoreBigEndian(block + 4, z);
}

void Tea16Encipher(uint8_t block[8], const Tea16FixedWords &fixed, uint32_t keyWord)
{
    uint32_t y = LoadLittleEndian(block), z = LoadLittleEndian(block + 4);
    TeaEncipherWords(y, z, Tea16Key(fixed, keyWord), kTea16Cycles);
    StoreLittleEndian(block, y);
    StoreLittleEndian(block + 4, z);
}

void Tea16Decipher(uint8_t block[8], const Tea16FixedWords &fixed, uint32_t keyWord)
{
    uint32_t y = LoadLittleEndian(block), z = LoadLittleEndian(block + 4);
    TeaDecipherWords(y, z, Tea16Key(fixed, keyWord), kTea16Cycles);
    StoreLittleEndian(block, y);
    StoreLittleEndian(block + 4, z);
}
