/*
 * Converts between bytes and Base64 text in groups of three bytes and four characters, each group
 * passing through one 24-bit number. Decoding checks the whole text before it allocates, so
 * refused text leaves data empty.
 */
#include "foundation/text/Base64.h"

#include "foundation/containers/DynamicArray.h"

const char ENCODING_TABLE[65] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void Base64_EncodeChunk(unsigned char const* in, int n, char* out) {
  unsigned v = unsigned(in[0]) << 16;
  if (n > 1) v |= unsigned(in[1]) << 8;
  if (n > 2) v |= unsigned(in[2]);
  // The single byte 0x4D gives v = 0x4D0000, the indexes 19 and 16, and the text "TQ==".
  out[0] = ENCODING_TABLE[(v >> 18) & 63];
  out[1] = ENCODING_TABLE[(v >> 12) & 63];
  out[2] = n > 1 ? ENCODING_TABLE[(v >> 6) & 63] : '=';
  out[3] = n > 2 ? ENCODING_TABLE[v & 63] : '=';
}

static int DecodeValue(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool Base64_Decode(char const* text, int len, DynamicArray<unsigned char>& data) {
  data.Reset();
  if (!text || len < 4 || len % 4 != 0) return false;
  int pad = 0;
  if (text[len - 1] == '=') pad = text[len - 2] == '=' ? 2 : 1;
  // The loop stops before the padding it found, so a "=" further forward is refused.
  for (int i = 0; i < len - pad; ++i)
    if (DecodeValue(text[i]) < 0) return false;
  // "TQ==" gives 4 / 4 * 3 - 2 = 1 byte.
  int n = len / 4 * 3 - pad;
  if (!data.ReAllocMem(n)) return false;
  for (int i = 0; i < len; i += 4) {
    unsigned v = 0;
    for (int k = 0; k < 4; ++k) {
      int d = text[i + k] == '=' ? 0 : DecodeValue(text[i + k]);
      v = (v << 6) | unsigned(d);
    }
    unsigned char b[3] = {(unsigned char)(v >> 16), (unsigned char)(v >> 8), (unsigned char)v};
    int k = i + 4 < len ? 3 : 3 - pad;
    for (int j = 0; j < k; ++j) data.items[data.count++] = b[j];
  }
  return true;
}
