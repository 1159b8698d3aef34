#pragma once
// Shared with the desktop client; the one copy lives in common/.
#include "common/ValoresHrana.h"
