// Random number generators (module for_random): RANDOM_NUMBER and
// RANDOM_SEED, the RANDOM/SEED portability routines and their __FF
// companions, RAN and RANDU. Each generator has its own state.
#pragma once

#include <cstdint>

#include "for_types.h"

// The RANDOM_SEED normalisation of a seed pair, as PUT stores it.
void for__random_seed_normalise(std::int32_t* s1, std::int32_t* s2);

FOR_EXPORT long double for_random_number();
FOR_EXPORT std::int32_t for_random_seed_bit_size();
FOR_EXPORT void for_random_seed_put(const std::int32_t* put);
FOR_EXPORT void for_random_seed_get(std::int32_t* get);

FOR_EXPORT std::int32_t __FFirand();
FOR_EXPORT long double __FFfrand();
FOR_EXPORT long double __FFdrand();
FOR_EXPORT std::int32_t __FFgetseed();
FOR_EXPORT void __FFsetseed(std::int32_t seed);
FOR_EXPORT void __FFresetseed();
FOR_EXPORT void RANDOM(float* x);
FOR_EXPORT void SEED(const std::int32_t* seed);

FOR_EXPORT float for_ran_(std::int32_t* seed);
FOR_EXPORT void for_randu_(std::int16_t* i1, std::int16_t* i2, float* x);
FOR_EXPORT float for_jran2_(std::int16_t* i1, std::int16_t* i2);
FOR_EXPORT float for_iran2_(std::int16_t* i1, std::int16_t* i2);
