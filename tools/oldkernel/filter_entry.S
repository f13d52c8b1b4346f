@ The guest side's entry, placed at the start of the segment the rewriter
@ appends to a console program. Every rewritten system call site branches
@ to its own stub there:
@     str  lr, [sp, #-4]!
@     bl   ok_entry
@     ldr  lr, [sp], #4
@     b    SITE + 4
@ ok_entry is reached with the call's number in r7 and its arguments in
@ r0-r6, as the kernel would see them. It asks ok_decide (filter_decide.c)
@ whether Linux 2.6.24 would take the call; then it either makes the real
@ call or answers with ok_decide's -errno. Every register but r0, and the
@ condition flags, are given back as they were.
        .syntax unified
        .arm
        .section .text.entry, "ax", %progbits
        .global ok_entry
        .type   ok_entry, %function
ok_entry:
        push    {r0-r12, lr}            @ the caller's r0-r6 are the arguments
        mov     r5, sp                  @ the saved registers (r5 survives the C call)
        mrs     r4, cpsr                @ the caller's flags (r4 survives too)
        bic     sp, sp, #7              @ the C code wants an 8-byte aligned stack
        mov     r0, r5                  @ ok_decide(arguments, number, rules)
        mov     r1, r7
        ldr     r2, 1f
0:      add     r2, pc, r2
        bl      ok_decide
        mov     sp, r5
        cmp     r0, #0
        bne     2f
        msr     cpsr_f, r4              @ allowed: the real call, as the site made it
        pop     {r0-r12, lr}
        svc     #0
        bx      lr
2:      str     r0, [sp]                @ refused: -errno is the caller's r0
        msr     cpsr_f, r4
        pop     {r0-r12, lr}
        bx      lr
1:      .word   ok_rules - (0b + 8)     @ the rule table follows this code
        .size   ok_entry, . - ok_entry

@ write(fd, buf, len) for the refusal log: a call the filter itself makes,
@ outside the rewritten sites.
        .text
        .global ok_write
        .type   ok_write, %function
ok_write:
        push    {r7, lr}
        mov     r7, #4
        svc     #0
        pop     {r7, pc}
        .size   ok_write, . - ok_write

@ The filter needs no executable stack.
        .section .note.GNU-stack, "", %progbits
