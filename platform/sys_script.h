// Control of the scripted system layer: a virtual clock, a queue of pad
// events and a pen, driven by replay scripts or directly by unit tests.
#pragma once
#include <cstdint>

// Starts afresh: clock at start_ms, empty queue, pen up, no script, no log.
void sys_script_reset(uint32_t start_ms);
// Reads a replay script; returns 0, or 1 with a message naming the line in
// error (error_size bytes). Nothing runs until the program polls.
int sys_script_load(const char* path, char* error, int error_size);
// Same, from text in memory.
int sys_script_parse(const char* text, char* error, int error_size);
// Appends recorded actions (sleep, chdir, exec, exit) to this file.
void sys_script_set_log(const char* path);
// Appends one line to the log (used by the replay tool for "exit N").
void sys_script_log(const char* line);

// Direct control for unit tests.
void sys_script_set_clock(uint32_t ms);
uint32_t sys_script_clock();
void sys_script_push(int type, int button); // type: a sys_event_type
void sys_script_pen(int down, int x, int y);
// Number of events still queued.
int sys_script_queued();
// sys_idle calls (the first 4096) and presents (whole frames or bands of
// rows) since the last reset.
unsigned sys_script_idles();
unsigned sys_script_presents();
// Rows those presents copied (a whole frame's present copies all of them).
unsigned sys_script_presented_rows();
// The presented frame: every row as the last present that copied it left it
// (pitch bytes a row, the frame's height), or null before the first present.
const unsigned char* sys_script_presented(int* pitch);
// What the i-th of those sys_idle calls asked for, in ms (0 past the end).
unsigned sys_script_idle_ms(unsigned i);

// What the script's shot and dump commands do with their file name: the
// replay tool sets them (0 on success). Unset, the command reports a failure.
typedef int (*sys_script_action)(const char* path);
void sys_script_set_actions(sys_script_action shot, sys_script_action dump);
