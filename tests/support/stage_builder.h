// The stage builder lives with the demo generator (it writes the demo's stages too).
#pragma once

#include "demo/stage_builder.h"
