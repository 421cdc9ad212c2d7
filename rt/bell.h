// The bell registry: who rings when text asks for a bell.
#pragma once

namespace vq {

// Sounds the bell: the window's bell while a window has installed one, else
// the terminal's when one is attached, else nothing.
void beep();
// The display driver installs its window bell while it has a window and
// removes it (null) when the window goes; any thread may do either.
void beep_set_window_bell(void (*bell)());

}  // namespace vq
