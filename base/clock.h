#pragma once
// Seconds since the program started, from the high-resolution counter. Monotonic.
double now_seconds();
