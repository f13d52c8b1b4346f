// The probe: what the console's pad, touch screen and framebuffer really
// say, told on screen and written to probe.txt in the program folder, with a
// live button and touch test, a guided pass that writes pad.map and a
// four-corner calibration that writes touch.cal. probe.gpe starts it.
#pragma once

// The argument that starts the probe in place of the editor.
const char PROBE_ARGUMENT[] = "--probe";

// Runs the probe until MENU and SELECT are held together for two seconds,
// then leaves by the exit path (the launcher). Never returns.
[[noreturn]] void probe_main();
