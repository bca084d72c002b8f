#pragma once

#include <cstdint>

// The face picture packer: a byte string (a face is 120 × 128 palette
// indices, 15360 bytes) packed into segments, each either a small palette of
// 1, 2, 4, 8 or 16 values with packed indices, or literal bytes. Faces are
// sent packed to the other players of a network game.
//
// A segment's header byte holds the coding in bits 5-7 (0-4: a palette of
// 2^k values, 7: literal), in bit 4 whether a second header byte follows, and
// in bits 0-3 the low bits of count - 1; the second byte holds (count - 1) >> 4.

inline constexpr int kFaceBytes = 120 * 128;
inline constexpr int kFaceSegmentMaxCount = 4096;

// Packs length bytes of input into output and answers the packed size. With
// a null output only the size is computed, so a caller first asks for the
// size and then packs into a buffer of exactly that many bytes. A null input
// or a length of 0 gives 0.
unsigned PackFaceBits(uint8_t* output, const uint8_t* input, int length);

// Unpacks packedLength bytes into output, which holds outputSize bytes, and
// answers the unpacked size. The packed data comes from a peer: it is refused
// (-1) when a segment is malformed, runs past the packed length, or would
// unpack beyond outputSize. With a null output only the size is computed,
// with the same checks.
int UnpackFaceBits(uint8_t* output, int outputSize, const uint8_t* packed, int packedLength);
