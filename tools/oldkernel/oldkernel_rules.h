// What Linux 2.6.24 for ARM EABI answers differently from today's kernels:
// the rules the filter applies to every system call of a rewritten program.
#pragma once

#include <cstdint>
#include <vector>

// One value of an argument that 2.6.24 serves.
struct ok_value {
    uint32_t mask;     // the argument's bits that are compared
    uint32_t value;    // what they equal
    const char* name;  // the value's name
    const char* since; // the kernel that added it
};

// One rule: the calls it covers and what 2.6.24 refuses of them.
struct ok_rule {
    const char* calls;      // the calls' names
    uint32_t lo, hi;        // the call numbers covered
    int kind;               // OK_KIND_* of oldkernel_format.h
    int arg;                // the argument looked at (7: none)
    int err;                // the errno of a refusal
    uint32_t limit;         // FLAGS: the bits 2.6.24 knows; ABOVE: its highest value
    const ok_value* values; // ONEOF: the values 2.6.24 serves
    int nvalues;            // how many
    const char* refused;    // what is refused, with the kernels that added it
};

// The rules, in the order the filter tries them.
const ok_rule* ok_rules(int& count);

// The table as the filter reads it, with the refusal log on descriptor log_fd.
std::vector<uint32_t> ok_rules_table(int log_fd);
