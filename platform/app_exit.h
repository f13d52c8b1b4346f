// The one way out of the program, reachable from every screen and from
// start-up: it depends on nothing above the platform layer.
#pragma once

// SDL_Quit, then exit(status); the exit handler then starts the launcher.
[[noreturn]] void app_quit(int status);
// The exit handler: closes the standard streams and starts the launcher.
void app_exit_to_launcher();
