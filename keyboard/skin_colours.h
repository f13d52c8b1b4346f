// The default skin's colours, shared by the picture generator that draws the
// skin and by the screens that draw next to the keyboard in its look (the
// suggestion bar).
#pragma once

// One colour, 8 bits a channel.
struct osk_colour {
    unsigned char r, g, b;
};

const osk_colour OSK_BOARD_COLOUR = {16, 20, 28};  // behind and between the keys
const osk_colour OSK_KEY_COLOUR = {44, 52, 68};    // key cap
const osk_colour OSK_EDGE_COLOUR = {78, 90, 114};  // key cap outline
const osk_colour OSK_INK_COLOUR = {240, 244, 250}; // characters
