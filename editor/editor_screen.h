// The editor screen: the program's outer loop.
#pragma once

// Runs the editor; never returns (the program ends through the Exit command).
void editor_loop();
