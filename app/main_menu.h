// The main menu.
#pragma once

// Runs the menu until the user leaves it (or ends the program).
void main_menu();
