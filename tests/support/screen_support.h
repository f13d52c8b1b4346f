// A real SDL screen for tests that draw.
#pragma once

// Opens SDL's dummy video driver and the 320x240 screen once per process.
void test_screen_open();
// An RGB565 value as 0xRRGGBB with each component widened to 8 bits the
// way the shots do (bits repeated into the low bits).
unsigned rgb565_to_rgb(unsigned pixel);
