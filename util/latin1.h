// Latin-1 folding: the keyboard's accented letters arrive as UTF-8 pairs and
// are stored and drawn as one Latin-1 byte.
#pragma once

// A UTF-8 pair C2 xx / C3 xx as one Latin-1 byte; 0 for any other lead.
int fold_utf8(int lead, int next);
