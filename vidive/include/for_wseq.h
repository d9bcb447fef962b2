// Records of sequential formatted and list-directed WRITE. Their framing
// belongs to the record layer (for_put.h), where STOP uses it too.
#pragma once

#include "for_put.h"
