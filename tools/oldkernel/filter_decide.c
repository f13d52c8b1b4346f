/* The guest side's decision: walks the rule table the rewriter appended
 * (tools/oldkernel/oldkernel_rules.cpp writes it, and says what each rule
 * is for) and answers 0 for a call Linux 2.6.24 takes, or the -errno it
 * answers instead. A refusal is logged to the table's log descriptor when
 * that is open. Freestanding and position independent: no data of its own,
 * no library calls, the table reached only through its argument. */
#include <stdint.h>

#include "oldkernel_format.h"

long ok_write(int fd, const void* buf, unsigned len);
int ok_decide(const uint32_t* args, uint32_t nr, const uint32_t* table);

/* Whether the rule refuses the call; the rule's values follow its header. */
static int ok_refuses(const uint32_t* rule, uint32_t value)
{
    const uint32_t* pairs = rule + OK_RULE_WORDS;
    uint32_t n = rule[OK_RULE_PAIRS];
    switch (rule[OK_RULE_KIND]) {
    case OK_KIND_CALL:
        return 1;
    case OK_KIND_FLAGS:
        return (value & pairs[0]) != 0;
    case OK_KIND_ABOVE:
        return (int32_t)value > (int32_t)pairs[1];
    case OK_KIND_ONEOF:
        for (uint32_t i = 0; i < n; i++)
            if ((value & pairs[2 * i]) == pairs[2 * i + 1])
                return 0;
        return 1;
    default:
        return 0;
    }
}

int ok_decide(const uint32_t* args, uint32_t nr, const uint32_t* table)
{
    uint32_t count = table[OK_HEAD_RULES];
    const uint32_t* rule = table + OK_HEAD_WORDS;
    for (uint32_t i = 0; i < count; i++) {
        const uint32_t* next = rule + OK_RULE_WORDS + 2 * rule[OK_RULE_PAIRS];
        uint32_t arg = rule[OK_RULE_ARG];
        uint32_t value = arg < 7 ? args[arg] : 0;
        if (nr >= rule[OK_RULE_LO] && nr <= rule[OK_RULE_HI] && ok_refuses(rule, value)) {
            volatile uint32_t rec[OK_LOG_WORDS];
            rec[0] = OK_LOG_MAGIC;
            rec[1] = nr;
            rec[2] = i;
            rec[3] = value;
            ok_write((int)table[OK_HEAD_LOG_FD], (const void*)rec, sizeof rec);
            return -(int)rule[OK_RULE_ERRNO];
        }
        rule = next;
    }
    return 0;
}
