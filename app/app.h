// Start-up: the program's entry, SDL and the screen, the pictures, the
// splash, the keyboard skin, the path block's filling, then the editor.
#pragma once

// The program's entry; never returns (the program ends through exit).
int app_main(int argc, char** argv);
