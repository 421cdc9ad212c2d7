// The terminal's bell, for the print engine's beep.
#pragma once

namespace vq {

// Rings the bell of the terminal attached to standard output (or, when that
// is redirected, standard error); does nothing when neither is a terminal,
// so that redirected output never receives a stray BEL byte.
void host_terminal_bell();

}  // namespace vq
