// The scene's random colour rule.
#pragma once

inline constexpr bool NO_WHITE = true;
inline constexpr bool WHITE_ALLOWED = false;

// floor(random * 15) + 1: a colour from 1 to 15, 15 included.
int demo_random_colour();

// Draws until the colour differs from the previous one (and, with NO_WHITE,
// is not 15, the colour of the farewell texts).
int demo_next_colour(int previous, bool no_white);
