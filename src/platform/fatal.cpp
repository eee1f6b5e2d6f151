/*
 * Records fatal errors and close requests in two flags; nothing here exits the process, so callers
 * keep running after FatalClose or ReportBadIndex returns.
 */
#include "platform/fatal.h"

#include "platform/log.h"

namespace zentrel {

int g_bFatalError = 0;

namespace {
bool g_closePosted = false;
}

void PostClose() { g_closePosted = true; }
bool ClosePosted() { return g_closePosted; }
void TakeClosePosted() { g_closePosted = false; }

void FatalClose() {
  g_bFatalError = 1;
  PostClose();
}

void ReportBadIndex(char kind, long long index, size_t size, size_t elementSize) {
  Send(Sinks{.trace = true, .report = true}, Format("err %c[%lld] ( %zu , %zu )", kind, index, size, elementSize));
  FatalClose();
}

}  // namespace zentrel
