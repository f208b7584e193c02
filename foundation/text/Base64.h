#pragma once
// Base64 with the standard alphabet and "=" padding: the chunk encoder behind
// DynamicString<char>::ImportBase64 and the strict reader of clipboard text.

#include <cstdint>

template <class T> class DynamicArray;

extern const char ENCODING_TABLE[65];

// Encodes n (1 to 3) bytes into four characters, padded with "=".
void Base64_EncodeChunk(unsigned char const* in, int n, char* out);

// Decodes text of length len into data only when the whole text is Base64 without line
// breaks, blanks or misplaced padding; otherwise data stays empty. True when data was decoded.
bool Base64_Decode(char const* text, int len, DynamicArray<unsigned char>& data);
