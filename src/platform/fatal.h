// The fatal-error path and the bounds-checked list access.
//
// A fatal error never ends the process directly: it sets g_bFatalError and asks the
// main loop to run its close path (the window's close request). While the flag is
// set no scene does any work and nothing is saved.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace zentrel {

extern int g_bFatalError;

// Asks the main loop to close the window (the close request of a window's close button).
void PostClose();
// True once a close was posted and not yet taken by the main loop.
bool ClosePosted();
void TakeClosePosted();

// Sets g_bFatalError and posts the close.
void FatalClose();

// Writes "err V[%d] ( %d , %d )" (or "err L[...]" for linked lists) to the trace and
// report logs and runs the fatal close.
void ReportBadIndex(char kind, long long index, size_t size, size_t elementSize);

// Bounds-checked access: an index outside 0..size-1 is reported and element 0 is used;
// an empty list throws std::out_of_range. The program never reads outside a list.
template <class List>
auto& At(List& list, long long index) {
  const size_t size = list.size();
  if (index >= 0 && static_cast<unsigned long long>(index) < size) return list[static_cast<size_t>(index)];
  ReportBadIndex('V', index, size, sizeof(list[0]));
  if (size == 0) throw std::out_of_range("err V: empty list");
  return list[0];
}

}  // namespace zentrel
