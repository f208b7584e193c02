/*
 * Edits integer and vertex id lists in malloc blocks, and keeps integer rings as doubly linked
 * nodes. Functions that add an item usually build a larger block, copy and free the old one, so
 * the caller must go on with the returned pointer; removals close the gap in place. Positions are
 * taken as given, so the caller keeps them in range. A ring is built by createStackInt, relinked
 * node by node, read out by releaseStackInt and ended by freeStackInt.
 */
#include "foundation/containers/LegacyArrays.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "foundation/containers/RawArray.h"
#include "math/Vec.h"

int* createArray123INT(int n) {
  int* a = AllocBuffer<int>(size_t(n > 0 ? n : 1), false);
  for (int j = 0; a && j < n; ++j) a[j] = j;
  return a;
}

// room must be at least n, since n records are written whatever it says; records past n stay zero.
PNTPNTID* createArray123PNTPNTID(st_GCoreVertex** ids, int n, int room) {
  PNTPNTID* t = AllocBuffer<PNTPNTID>(size_t(room > 0 ? room : 1), false);
  for (int j = 0; t && j < n; ++j) {
    t[j].index = j;
    t[j].id = ids[j];
  }
  return t;
}

int* additempint(int* array, int* count, int value) {
  if (*count == 0) {
    int* a = (int*)AllocBuffer(1, sizeof(int), false);
    if (!a) return array;
    a[0] = value;
    *count = 1;
    return a;
  }
  int* a = (int*)AllocBuffer(size_t(*count) + 1, sizeof(int), true);
  if (!a) return array;
  memcpy(a, array, sizeof(int) * size_t(*count));
  a[*count] = value;
  free(array);
  *count += 1;
  return a;
}

int* additempint16(int* array, int* count, int value) {
  // The room is not stored but read off the count: blocks end at multiples of 16, so only counts
  // 0, 16, 32 and so on need a new one. An array from elsewhere must have its room rounded up the
  // same way.
  if (*count % 16 == 0) {
    const size_t room = size_t(*count) + 16;
    void* grown = *count == 0 ? AllocBuffer(room, sizeof(int), true) : ReallocBuffer(array, room, sizeof(int));
    if (!grown) return array;
    array = (int*)grown;
  }
  array[*count] = value;
  *count += 1;
  return array;
}

// The block must already have a spare slot. Walking down from the end moves each value before its
// slot is overwritten.
void includeItempIntStatic(int* array, int* count, int i, int value) {
  for (int t = *count - 1; t >= i; --t) array[t + 1] = array[t];
  array[i] = value;
  *count += 1;
}

int* includeItempint(int* array, int* count, int i, int value) {
  int n = *count;
  int* a = (int*)AllocBuffer(size_t(n) + 1, sizeof(int), false);
  if (!a) return array;
  if (n > 0 && i > 0) memcpy(a, array, sizeof(int) * size_t(i));
  a[i] = value;
  if (n > i) memcpy(a + i + 1, array + i, sizeof(int) * size_t(n - i));
  free(array);
  *count = n + 1;
  return a;
}

// Returns the new count for the caller to store; the block keeps its size.
int remitempint(int* array, int count, int i) {
  for (int t = i; t < count - 1; ++t) array[t] = array[t + 1];
  return count - 1;
}

st_GCoreVertex** additempLWPntID(st_GCoreVertex** array, int count, st_GCoreVertex* id) {
  if (count == 0) {
    st_GCoreVertex** a = (st_GCoreVertex**)AllocBuffer(1, sizeof(st_GCoreVertex*), false);
    if (a) a[0] = id;
    return a;
  }
  st_GCoreVertex** a = (st_GCoreVertex**)AllocBuffer(size_t(count) + 1, sizeof(st_GCoreVertex*), true);
  if (!a) return nullptr;
  memcpy(a, array, sizeof(st_GCoreVertex*) * size_t(count));
  a[count] = id;
  free(array);
  return a;
}

int remitempLWPntID(st_GCoreVertex** array, int count, int i) {
  for (int t = i; t < count - 1; ++t) array[t] = array[t + 1];
  return count - 1;
}

st_GCoreVertex** includeItempLWPntID(st_GCoreVertex** array, int count, int i, st_GCoreVertex* id) {
  st_GCoreVertex** a = (st_GCoreVertex**)AllocBuffer(size_t(count) + 1, sizeof(st_GCoreVertex*), false);
  if (!a) return nullptr;
  for (int t = 0; t < i; ++t) a[t] = array[t];
  a[i] = id;
  for (int t = i; t < count; ++t) a[t + 1] = array[t];
  if (array) free(array);
  return a;
}

// Needs the table in ascending order of id address. createArray123PNTPNTID fills it in list order,
// so it must be sorted in between; the stored index then still gives the list position.
int binstrom(st_GCoreVertex* id, PNTPNTID const* table, int n) {
  if (n <= 0) return -1;
  uintptr_t key = uintptr_t(id);
  // A single record still has to carry the id: answering its index blindly maps
  // an unknown vertex onto that record.
  if (n == 1) return uintptr_t(table[0].id) == key ? table[0].index : -1;
  int lo = 0, hi = n - 1;
  for (;;) {
    // While lo < hi, mid stays below hi, so either step shrinks the range without emptying it.
    // With four records and the key last, mid goes 1, 2, 3.
    int mid = (lo + hi) / 2;
    uintptr_t m = uintptr_t(table[mid].id);
    if (m == key) return table[mid].index;
    if (lo == hi) return -1;
    if (m > key)
      hi = mid;
    else
      lo = mid + 1;
  }
}

// Keeps the first of equal values, in order. Since -1 marks a dropped slot, any -1 in the input
// goes too: {5, -1, 5, 7} becomes {5, 7} and 2 is returned.
int shrinkArrayInt(int* array, int n) {
  for (int i = 0; i < n - 1; ++i) {
    if (array[i] == -1) continue;
    for (int j = i + 1; j < n; ++j)
      if (array[j] == array[i]) array[j] = -1;
  }
  int kept = 0;
  for (int i = 0; i < n; ++i)
    if (array[i] != -1) array[kept++] = array[i];
  return kept;
}

void shiftArrayInt(int* array, int n, int k) {
  // An empty list has nothing to turn (and the modulo below would divide by zero).
  if (n <= 0) return;
  // The remainder of a negative k is not positive, so n is added: for n = 5, k = -1 becomes 4.
  k %= n;
  if (k < 0) k += n;
  // Item j goes to (j + k) mod n, turned in place.
  std::rotate(array, array + (n - k) % n, array + n);
}

// Reverses the loop but keeps its first item: {0, 1, 2, 3, 4} becomes {0, 4, 3, 2, 1}.
void flipnormArrayInt(int* array, int n) {
  for (int j = 1; j <= (n - 1) / 2; ++j) {
    int t = array[j];
    array[j] = array[n - j];
    array[n - j] = t;
  }
}

void revArrayInt(int* array, int n) {
  for (int j = 0; j < n / 2; ++j) {
    int t = array[j];
    array[j] = array[n - 1 - j];
    array[n - 1 - j] = t;
  }
}

// Turns the whole array, first item included. Where edge j joins points j and j + 1, this matches
// flipnormArrayInt on the points: the old closing edge comes first.
void flipnormArrayEdge(Vec3<double>* array, int n) {
  for (int j = 0; j < n / 2; ++j) {
    Vec3<double> t = array[j];
    array[j] = array[n - 1 - j];
    array[n - 1 - j] = t;
  }
}

namespace {
struct WeightedItem {
  double w;
  int o;
};
}  // namespace

void sortPntArrayT(int* order, double* weights, int n) {
  if (n < 2) return;
  WeightedItem* a = AllocBuffer<WeightedItem>(size_t(n), false);
  WeightedItem* b = a ? AllocBuffer<WeightedItem>(size_t(n), false) : nullptr;
  if (!b) {  // both arrays stay in their order
    free(a);
    return;
  }
  for (int j = 0; j < n; ++j) a[j] = {weights[j], order[j]};
  // Bottom-up merge: stable, and a NaN weight cannot break it (it only takes a place).
  for (int width = 1; width < n; width *= 2) {
    for (int lo = 0; lo < n; lo += 2 * width) {
      // Both bounds are clipped to n: with n = 5 and width 2, the last run has mid = hi = 5 and is
      // simply copied.
      int mid = lo + width < n ? lo + width : n;
      int hi = lo + 2 * width < n ? lo + 2 * width : n;
      int i = lo, j = mid, k = lo;
      while (i < mid && j < hi) b[k++] = a[j].w < a[i].w ? a[j++] : a[i++];
      while (i < mid) b[k++] = a[i++];
      while (j < hi) b[k++] = a[j++];
    }
    // After the exchange a holds the latest pass, whatever the number of passes.
    WeightedItem* t = a;
    a = b;
    b = t;
  }
  for (int j = 0; j < n; ++j) {
    weights[j] = a[j].w;
    order[j] = a[j].o;
  }
  free(a);
  free(b);
}

st_StackInt* createStackInt(int const* list, int n) {
  if (n <= 0) return nullptr;
  st_StackInt* first = AllocBuffer<st_StackInt>(1, false);
  if (!first) return nullptr;
  first->value = list[0];
  st_StackInt* last = first;
  for (int k = 1; k < n; ++k) {
    st_StackInt* s = AllocBuffer<st_StackInt>(1, false);
    if (!s) {
      // Closes the partial ring first, because freeStackInt stops only on coming back to its
      // start.
      last->next = first;
      first->prev = last;
      freeStackInt(first);
      return nullptr;
    }
    s->value = list[k];
    s->prev = last;
    last->next = s;
    last = s;
  }
  last->next = first;
  first->prev = last;
  return first;
}

st_StackInt* includeStackInt(st_StackInt* node, int value) {
  st_StackInt* s = AllocBuffer<st_StackInt>(1, false);
  if (!s) return nullptr;
  s->value = value;
  if (!node) {
    s->next = s->prev = s;
    return s;
  }
  s->next = node;
  s->prev = node->prev;
  node->prev->next = s;
  node->prev = s;
  return s;
}

// The caller's ring pointer is not updated, so move it on before deleting the node it names.
void deleteStackInt(st_StackInt* node) {
  if (!node) return;
  node->prev->next = node->next;
  node->next->prev = node->prev;
  free(node);
}

int* releaseStackInt(st_StackInt* ring, int* buf, int* n) {
  int len = 0;
  if (ring) {
    st_StackInt* s = ring;
    do {
      ++len;
      s = s->next;
    } while (s != ring);
  }
  // The old buffer is freed only once the new one is there. Afterwards *n is the number of values,
  // which may be less than the room.
  if (len > *n || (!buf && len > 0)) {
    int* fresh = AllocBuffer<int>(size_t(len), false);
    if (!fresh) {  // buf as it was, no values read
      *n = 0;
      return buf;
    }
    free(buf);
    buf = fresh;
  }
  st_StackInt* s = ring;
  for (int k = 0; k < len; ++k, s = s->next) buf[k] = s->value;
  *n = len;
  return buf;
}

void freeStackInt(st_StackInt* ring) {
  if (!ring) return;
  // Starting behind ring keeps that node alive as the stop mark until the end.
  st_StackInt* s = ring->next;
  while (s != ring) {
    st_StackInt* nx = s->next;
    free(s);
    s = nx;
  }
  free(ring);
}
