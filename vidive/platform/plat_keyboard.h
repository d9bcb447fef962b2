// Keyboard, speaker and sleeping. On a terminal, keys are read one at a time
// without echo and without waiting for a line end; otherwise standard input
// is read as it comes.
#pragma once

#include <cstdint>

namespace plat {

// True when standard input is a terminal.
bool input_is_terminal();

// The next byte of standard input, read raw (no echo, no line editing) when
// it is a terminal; -1 at the end of input or on an error.
int read_key();

// True when a byte of standard input can be read without waiting.
bool key_waiting();

// Suspends the calling thread for the given milliseconds (none for 0 or
// less).
void sleep_ms(std::int32_t ms);

// Sounds the bell of the terminal on standard error (when it is one) and
// waits for the duration in milliseconds: the host has no speaker whose
// pitch a program may set.
void beep(std::uint32_t frequency, std::uint32_t duration_ms);

}  // namespace plat
