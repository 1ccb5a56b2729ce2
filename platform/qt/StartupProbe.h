#pragma once

class QWidget;

namespace tarrik {

// Start-up figures for bench/startup_compare.sh, taken the same way in the
// game and in the bare window it is compared with. When TARRIK_STARTUP_PROBE
// names a file, the window's first expose is watched and two lines are
// appended to that file, in microseconds from the exec of the process:
//   mapped <us>   the window's first expose event: it is mapped and visible
//   cpu <us>      the processor time the process (all its threads) had used
//                 by then: less swayed than the clock by other programs
//                 taking turns on a busy machine
//   drawn <us>    the first frame handed to the X server and taken by it
//                 (a round trip after the paint the expose causes)
// followed by "size <width> <height>" of the window. The exec moment is
// TARRIK_STARTUP_EXEC_US (microseconds of the real-time clock, set by the
// launcher just before it execs); without it, the process's start time from
// /proc/self/stat, which counts only in clock ticks (10 ms here).
// With TARRIK_STARTUP_PROBE_END=1 the process ends right there, without
// cleaning up, so that a profiler's counts (bench/startup_profile.sh) stop
// at the first frame. Without TARRIK_STARTUP_PROBE this does nothing. Call after window.show().
void probeStartUp(QWidget& window);

}  // namespace tarrik
