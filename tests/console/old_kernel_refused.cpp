// Programs the old-kernel tool must refuse to rewrite, as their system calls
// would escape the filter: one in Thumb code (OLD_KERNEL_THUMB), or one with
// a number of its own in the svc (an old-ABI call) in ARM code.
#if defined(OLD_KERNEL_THUMB)
asm(R"(
        .text
        .thumb
        .global refused_site
        .type   refused_site, %function
refused_site:
        svc     #0
        bx      lr
        .arm
)");
#else
asm(R"(
        .text
        .arm
        .global refused_site
        .type   refused_site, %function
refused_site:
        svc     #0x900014
        bx      lr
)");
#endif

extern "C" void refused_site();

int main(int argc, char**)
{
    if (argc > 99)
        refused_site(); // never run: the file only has to hold the call
    return 0;
}
