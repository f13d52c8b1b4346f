// PLACEHOLDER until the help viewer lands: returns at once.
#include "app/help_viewer.h"

int help_screen()
{
    return 1;
}
