// Latin-1 folding of two-byte UTF-8 codes.
#include "util/latin1.h"

int fold_utf8(int lead, int next)
{
    lead &= 0xFF;
    next &= 0xFF;
    if (lead == 0xC2)
        return next;
    if (lead == 0xC3)
        return next | 0x40;
    return 0;
}
