// The system interface: everything a test cannot control or that differs
// between the console and the desktop (clock, pad events, touch, sleeping,
// idling, presenting a frame, the launcher). Three implementations exist,
// chosen at link time: sys_sdl.cpp for the desktop program, sys_console.cpp
// for the program on the console, sys_script.cpp for tests and replays.
#pragma once
#include <cstdint>

struct SDL_Surface;

// Kinds of pad event that sys_poll_event reports.
enum sys_event_type {
    SYS_EVENT_NONE = 0,        // the queue was empty
    SYS_EVENT_BUTTON_DOWN = 1, // a joystick button went down
    SYS_EVENT_BUTTON_UP = 2,   // a joystick button went up
    SYS_EVENT_OTHER = 3        // any other event (ignored by the input layer)
};

// One pad event taken from the queue.
struct sys_event {
    int type;   // a sys_event_type
    int button; // joystick button number for button events (console numbering)
};

// Milliseconds since start-up (wraps like SDL_GetTicks).
uint32_t sys_ticks();
// Takes at most one event from the queue; returns 1 when one was taken.
int sys_poll_event(sys_event& ev);
// Reads the touch screen: returns 1 while the pen is down; x, y get the point.
int sys_touch(int& x, int& y);
// Sleeps whole seconds (the one-second pauses after notices).
void sys_sleep(unsigned seconds);
// The longest a layer whose input cannot wake it (the console's pad, a
// desktop joystick) sleeps between two polls, so that a press is seen
// within it.
const unsigned SYS_SAMPLE_MS = 20;
// Gives the processor away between polls that found nothing to do: nothing
// is due for the next ms milliseconds. Returns early when an event is
// already waiting or arrives (the desktop's window), or after at most
// SYS_SAMPLE_MS where input must be sampled.
void sys_idle(unsigned ms);
// Shows the finished frame (the 320x240 16-bit software surface).
void sys_present(SDL_Surface* frame);
// Shows only rows top .. bottom - 1 of the frame (cut to it); the rest of
// what is shown stays as the last presents left it.
void sys_present_rows(SDL_Surface* frame, int top, int bottom);
// Changes to dir and replaces the process with path (path as its only
// argument). Returns only when that failed.
void sys_exec_launcher(const char* dir, const char* path);
// Names the function that ends the program when it is asked to (SIGTERM or
// SIGHUP on the console): the first poll after the request calls it, once,
// while the program waits for input. It is to keep the unsaved text and leave
// through the exit path. On the desktop closing the window ends the program
// at once instead, and the scripted layer has no such request: neither calls it.
void sys_on_quit_request(void (*quit)());
// A notice the system layer has for the user, to be shown once as notices
// are ("Bad pad map !" when the console's pad.map was refused), or null when
// none is left. Only the console's layer ever has one.
const char* sys_take_notice();
