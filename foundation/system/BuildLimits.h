#pragma once
// The bounds of one build, far past any real scene, and the note of why a build was refused.
// Kernel code notes a refusal here (a failed allocation, a count past the budget); the host
// gate that stands between a build and the host's mesh takes it, takes the build back and
// tells the user.

#include <cstddef>

enum class e_BuildRefusal { None, Memory, Budget, NonFinite };

// Points, copies times their points, divisions, cells: what one build may make at most.
inline constexpr double BUILD_MAX_ITEMS = 1e8;
// What one item of the budget takes while it is built: the host's point and polygon, the
// program's working copies of them and the gate's record (about 600 bytes measured in the
// stand-in on the largest freeze). The budget lets through only what this much a piece fits in
// the memory the process may have.
inline constexpr double BUILD_ITEM_BYTES = 640;
// Coordinates past it are refused: its square and sums of squares stay far below the largest
// double, so every later length, product and normal is finite.
inline constexpr double BUILD_MAX_COORD = 1e15;
// One array buffer; a request past it fails like an allocation the system refuses.
inline constexpr size_t BUILD_MAX_BUFFER_BYTES = size_t(8) << 30;

// Keeps the first refusal of the running build; later ones do not overwrite it.
void NoteBuildRefusal(e_BuildRefusal why);
// Every refusal noted in the process so far, taken or not: a step of older code that returns
// nothing compares it before and after to learn that it was refused.
unsigned long BuildRefusalCount();
// The refusal noted since the last take, which it clears.
e_BuildRefusal TakeBuildRefusal();
e_BuildRefusal PeekBuildRefusal();

// True when n items (a product computed in double, so no integer overflow) fit the budget: at
// most BUILD_MAX_ITEMS, and n times BUILD_ITEM_BYTES within BuildMemory(); otherwise notes the
// refusal. NaN does not fit.
bool FitsBuildBudget(double n);

// The bytes a build may take: the machine's memory, or less where the process's address-space or
// data limit leaves less room beside what it holds already.
double BuildMemory();

// True when v is finite and within the coordinate bound; otherwise notes the refusal. For the
// sizes a user types that become coordinates: a build from them would be refused when written.
bool FitsBuildCoord(double v);

// The buffer bound in force; tests lower it to force a failed allocation.
size_t MaxBufferBytes();
// Sets it and returns the previous one.
size_t SetMaxBufferBytes(size_t bytes);
// Tests refuse one buffer request, the one after skip more, as a system out of memory would; a
// negative skip refuses none. Returns the requests still to pass before the refusal that was
// set (negative once it was made, or when none was set).
long RefuseBufferAfter(long skip);
// The buffer door's question: false for the request a test refuses.
bool TakeBufferRequest();
// Tests let the arrays' growth ask too, so that each of its requests can be refused in turn as
// well; returns the previous setting. Off, the growth asks nothing.
bool CountArrayGrowth(bool on);
// The arrays' growth's question: false for the request a test refuses while it is counted.
bool TakeArrayRequest();
