/*
 * Only the active flag starts set; the others start clear.
 */
#include "app/globals.h"

namespace zentrel {

unsigned char g_bAppReady = 0;
int g_bActive = 1;
int g_bFromEditor = 0;
int g_bDirectPlay = 0;

}  // namespace zentrel
