// What the document model tells whoever follows its changes (the recovery
// journal): the lines about to change, the whole document replaced, and the
// file the document now is. The history and the text files call these; they
// pass each call to a hook of a record that the editor's set-up fills in,
// so the journal can sit above the modules that tell it. Until then (and
// for a hook left null) nobody is told.
#pragma once
#include <cstdint>
#include <sys/stat.h>

#include "settings/settings.h"

// The file a document came from, as it was when loaded or last saved.
struct changes_source {
    int known;            // 0: a new document, made by New
    char path[PATH_SIZE]; // where it is
    uint32_t size;        // its size in bytes
    int64_t mtime;        // its modification time, seconds
    uint32_t crc;         // CRC-32 of its bytes, once crc_known
    int crc_known;        // 0: the CRC is still to be worked out from the file, while its stamp holds
    uint64_t dev, ino;    // the stamp: which file it is...
    int64_t mtime_ns; // ...its modification and change times, nanoseconds (any write moves the change time)
    int64_t ctime_ns;
    int reloads;        // loading it with the settings below gives the document exactly
    int32_t line_count; // lines of the document it gave
    int32_t wrap_mode;  // the load settings it was read (or would be read back) with
    int32_t wrap_w;
    int32_t expand_tab;
    int32_t tab_stop;
};

// Takes the stamp (and size and modification time) of the file from st.
void changes_stamp_take(changes_source& src, const struct stat& st);
// 1 when st is still the file src was stamped from, untouched since.
int changes_stamp_same(const changes_source& src, const struct stat& st);

// Who is told, one hook per call below.
struct changes_hooks {
    void (*touch)(int a, int b);                    // changes_touch
    void (*reset)();                                // changes_reset
    void (*source_set)(const changes_source* src);  // changes_source_set
    const changes_source& (*source_get)();          // changes_source_get
    void (*source_keep)(const changes_source& src); // changes_source_keep
};
void changes_hooks_set(const changes_hooks& hooks);

// Lines a .. b (inclusive, of the document as it is now) are about to change;
// the lines after b stay as they are, wherever they move.
void changes_touch(int a, int b);
// The whole document was replaced: nothing of it is known to be written.
void changes_reset();
// The document now is exactly the file src (after a load or a save), or a
// new document (src null): there is nothing unsaved.
void changes_source_set(const changes_source* src);
// The file the document came from (an unknown one while nobody is told).
const changes_source& changes_source_get();
// The document is the one src came from, but changed since (a failed load
// put it back): only the source is kept.
void changes_source_keep(const changes_source& src);
