// Rewriting a static ARM EABI executable so that its system calls are
// answered as Linux 2.6.24 answers them: every `svc #0` of its code branches
// to a stub in an appended segment, which runs the filter before the call.
#pragma once

#include <cstdint>
#include <vector>

// What a rewrite found and did.
struct ok_result {
    int sites;         // system call sites rewritten
    int unknown;       // of them, sites whose call number is only known at run time
    int left[4];       // sites left as they are: clone, vfork, sigreturn, rt_sigreturn
    int thumb_regions; // Thumb code regions checked (a Thumb system call stops the rewrite)
    bool mapped;       // whether mapping symbols told code from data
    uint32_t segment;  // address of the appended segment
    uint32_t size;     // its size in bytes
    char error[256];   // why the rewrite failed; empty when it did not
};

// The calls left as they are, in ok_result::left's order.
extern const uint32_t OK_LEFT_CALLS[4];
extern const char* const OK_LEFT_NAMES[4];

// Rewrites the executable `in` into `out`: the filter code (`filter`, entry
// at its start), the rule table right after it and one stub per site go into
// a new loadable segment after the last one, made from the PT_NOTE program
// header. Returns 0, or 1 with r.error set (out is then left empty).
int ok_rewrite(const std::vector<uint8_t>& in, const std::vector<uint8_t>& filter,
               const std::vector<uint32_t>& table, std::vector<uint8_t>& out, ok_result& r);
