// Start-up and shutdown: the program's entry, the splash, the path block's
// filling, and the exit handler that hands the console back to its launcher.
#pragma once

// The program's entry; never returns (the program ends through exit).
int app_main(int argc, char** argv);
// SDL, screen, backgrounds, splash and keyboard; 1 on success, 0 when SDL or
// the video mode failed.
int video_init();
void load_backgrounds();
void show_splash();
void paths_init();
// SDL_Quit, then exit(status).
[[noreturn]] void app_quit(int status);
// The exit handler: closes the standard streams and starts the launcher.
void exit_to_launcher();
