// The hooks of the document's changes, and the calls that pass them on.
#include "editor/changes.h"

static changes_hooks hooks;         // whom the calls go to; null: nobody
static const changes_source none{}; // the source while nobody keeps it

void changes_hooks_set(const changes_hooks& set)
{
    hooks = set;
}

void changes_touch(int a, int b)
{
    if (hooks.touch)
        hooks.touch(a, b);
}

void changes_reset()
{
    if (hooks.reset)
        hooks.reset();
}

void changes_source_set(const changes_source* src)
{
    if (hooks.source_set)
        hooks.source_set(src);
}

const changes_source& changes_source_get()
{
    return hooks.source_get ? hooks.source_get() : none;
}

void changes_source_keep(const changes_source& src)
{
    if (hooks.source_keep)
        hooks.source_keep(src);
}
