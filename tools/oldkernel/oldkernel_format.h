/* The rule table and refusal log shared by the rewriter (host C++) and the
   filter it appends to a console program (guest C): all 32-bit words, little
   endian. Plain C, as both sides include it. */
#pragma once

// The table's head: a magic word, the log descriptor, the number of rules.
#define OK_TABLE_MAGIC 0x4b4f5149u /* "IQOK" */
#define OK_HEAD_MAGIC 0
#define OK_HEAD_LOG_FD 1
#define OK_HEAD_RULES 2
#define OK_HEAD_WORDS 3

// A rule: kind, the call numbers it covers (LO to HI), the argument it looks
// at (0-6; 7 for none), the errno of a refusal, then PAIRS (mask, value)
// pairs.
#define OK_RULE_KIND 0
#define OK_RULE_LO 1
#define OK_RULE_HI 2
#define OK_RULE_ARG 3
#define OK_RULE_ERRNO 4
#define OK_RULE_PAIRS 5
#define OK_RULE_WORDS 6

// Rule kinds: every call in the range; any of the bits of the first pair's
// mask set; the argument (signed) above the first pair's value; the
// argument masked and compared with each pair matching none.
#define OK_KIND_CALL 1
#define OK_KIND_FLAGS 2
#define OK_KIND_ABOVE 3
#define OK_KIND_ONEOF 4

// A refusal in the log: the magic word, the call's number, the index of the
// rule that refused it and the argument's value.
#define OK_LOG_MAGIC 0x4c4f5149u /* "IQOL" */
#define OK_LOG_WORDS 4

// The descriptor the emulator wrapper opens the log on (closed when no log
// is asked for, so nothing else is ever written there).
#define OK_LOG_FD 1021
