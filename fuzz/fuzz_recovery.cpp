// Recovery journals: any bytes as inkquill.rec are checked and, when the
// check passes, recovered; nothing may crash, a refused file must leave the
// document alone, and a recovered one must write back to a journal that
// recovers the same text.
#include "fuzz/fuzz_support.h"

#include "editor/lines.h"
#include "editor/recovery.h"
#include "editor/text_file.h"
#include "settings/settings.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_model_reset();
    const std::string in = fuzz_dir() + "/in.rec", again = fuzz_dir() + "/again.rec",
                      first = fuzz_dir() + "/rec1.txt", second = fuzz_dir() + "/rec2.txt";
    fuzz_write(in, data, size);
    line_set(0, "untouched");
    recovery_result checked = recovery_check(in.c_str());
    fuzz_check(checked == RECOVERY_OK || checked == RECOVERY_DAMAGED || checked == RECOVERY_NO_BASE,
               "a file is whole, damaged or without its base");
    if (checked != RECOVERY_OK) {
        fuzz_check(recovery_load(in.c_str()) == checked, "loading agrees with the check");
        fuzz_check(ed->line_count == 1 && line_len(0) == 9, "a refused file leaves the document");
        return 0;
    }
    recovery_result loaded = recovery_load(in.c_str());
    fuzz_check(loaded == RECOVERY_OK || loaded == RECOVERY_FAILED || loaded == RECOVERY_NO_BASE,
               "loading agrees with the check");
    if (loaded != RECOVERY_OK) {
        recovery_remove();
        return 0;
    }
    fuzz_check(doc_modified == 1, "recovered text is unsaved");
    fuzz_check(text_dump(first.c_str()) == 0, "saving the recovered document");
    fuzz_check(recovery_write(again.c_str()) == 0, "writing it as a journal");
    recovery_remove();
    fuzz_check(recovery_load(again.c_str()) == RECOVERY_OK, "recovering that");
    fuzz_check(text_dump(second.c_str()) == 0, "saving it again");
    fuzz_check(fuzz_read(first) == fuzz_read(second), "the journal round trip keeps the text");
    recovery_remove();
    return 0;
}
