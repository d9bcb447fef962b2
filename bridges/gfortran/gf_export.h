// Marks the entry points gfortran-compiled code calls; everything else in
// the bridge stays hidden.
#pragma once

#define GF_EXPORT extern "C" __attribute__((visibility("default")))
