#pragma once
// The three volume scales: gain (linear factor), buffer volume (hundredths of a decibel,
// -10000..0) and level (0..10000, the buffer volume + 10000).

// -10000 for gain <= 0 (or not a number), 0 for gain >= 1, else 3320 x log10(gain) truncated.
int gain_to_ds_volume(double gain);
// The same on the level scale: 0..10000.
int gain_to_volume(double gain);
// A buffer volume scaled by a gain: v <= -10000 gives -10000, v >= 0 gives gain_to_ds_volume(g).
int apply_volume_centibel(int volume, double gain);
