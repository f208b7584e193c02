#pragma once
// CRC-64/WE (polynomial 0x42F0E1EBA9EA3693, register all ones, most significant bit first,
// result complemented): the class keys of the cells are this CRC of their cell names, and
// chunk files check their data with it.

#include <array>

extern const std::array<unsigned long long, 256> Crc64Table;

unsigned long long Crc64(const void* data, unsigned long long size);
unsigned long long Crc64(const char* text);  // the bytes of text, without the terminator
