// The replay script parser: any text is either taken or refused with a
// message naming a line; never a crash, an overrun or a leak.
#include "fuzz/fuzz_support.h"

#include "platform/sys_script.h"

#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size); // NUL-terminated copy
    sys_script_reset(0);
    char error[256];
    std::memset(error, 0x55, sizeof error);
    if (sys_script_parse(text.c_str(), error, sizeof error) != 0) {
        fuzz_check(std::memchr(error, 0, sizeof error) != nullptr, "the message is terminated");
        fuzz_check(std::strstr(error, "line") != nullptr, "the message names a line");
    }
    sys_script_reset(0);
    return 0;
}
