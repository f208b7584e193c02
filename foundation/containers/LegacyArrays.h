#pragma once
// Plain functions over bare heap arrays (malloc/free, count kept by the caller) used by the
// older index-list code: polygon repair, hole capping and the host vertex id tables.

#include <cstddef>

template <class T>
struct Vec3;

// The host's opaque vertex id; only the pointer value is ever used.
struct st_GCoreVertex;

// Maps a host vertex id back to its position in a vertex list.
struct PNTPNTID {
  int index;
  st_GCoreVertex* id;
};

// Ring node of int values, taken with malloc.
struct st_StackInt {
  int value;
  st_StackInt* next;
  st_StackInt* prev;
};

// Every block here comes through the buffer door (RawArray.h): a refused one is null, and the
// refusal noted for the build.
// The identity 0 .. n-1; null when refused.
int* createArray123INT(int n);
PNTPNTID* createArray123PNTPNTID(st_GCoreVertex** ids, int n, int room);

// The appends and inserts that raise *count leave the array and *count as they were when the
// memory is refused, and return the array; those whose caller raises the count return null
// then, the array kept.
int* additempint(int* array, int* count, int value);
int* additempint16(int* array, int* count, int value);
void includeItempIntStatic(int* array, int* count, int i, int value);
int* includeItempint(int* array, int* count, int i, int value);
int remitempint(int* array, int count, int i);

st_GCoreVertex** additempLWPntID(st_GCoreVertex** array, int count, st_GCoreVertex* id);
int remitempLWPntID(st_GCoreVertex** array, int count, int i);
st_GCoreVertex** includeItempLWPntID(st_GCoreVertex** array, int count, int i, st_GCoreVertex* id);

int binstrom(st_GCoreVertex* id, PNTPNTID const* table, int n);

int shrinkArrayInt(int* array, int n);
void shiftArrayInt(int* array, int n, int k);
void flipnormArrayInt(int* array, int n);
void revArrayInt(int* array, int n);
void flipnormArrayEdge(Vec3<double>* array, int n);

// Sorts weights ascending and applies the same permutation to order; equal weights keep
// their relative order. Where its room is refused, both stay as they were.
void sortPntArrayT(int* order, double* weights, int n);

// Null when refused (no node is left behind).
st_StackInt* createStackInt(int const* list, int n);
// The new node before node; null when refused, the ring as it was.
st_StackInt* includeStackInt(st_StackInt* node, int value);
void deleteStackInt(st_StackInt* node);
// *n tells the room of buf on entry (0 when buf is null); buf is replaced by a new block
// when the ring holds more values; when that block is refused, buf comes back as it was and *n is
// 0. The ring itself stays; freeStackInt ends it.
int* releaseStackInt(st_StackInt* ring, int* buf, int* n);
void freeStackInt(st_StackInt* ring);
