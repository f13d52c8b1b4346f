// The main menu: the file-name field and the document, help and settings
// commands.
#pragma once

const int MENU_ITEMS = 8;        // entries of the main menu
const int MENU_NAME_MAX = 510;   // characters the file-name field takes
const int MENU_FIELD_SHOWN = 39; // last characters of the name shown
const int MENU_FIELD_WIDTH = 41; // the field's width with its cursor

// Draws the whole menu screen without flipping (the questions draw over it).
void draw_menu();
// Runs the menu until the user leaves it (or ends the program).
void main_menu();
