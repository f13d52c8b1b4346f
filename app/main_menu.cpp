// PLACEHOLDER until the main menu lands: returns at once.
#include "app/main_menu.h"

void main_menu()
{
}
