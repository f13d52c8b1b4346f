/* The filter as one block of position-independent code: the entry first,
   the rule table (appended by the rewriter) right after the code. */
SECTIONS
{
    . = 0;
    .text : {
        *(.text.entry)
        *(.text .text.*)
        . = ALIGN(4);
        ok_rules = .;
    }
    /DISCARD/ : { *(.ARM.exidx*) *(.ARM.extab*) *(.ARM.attributes) *(.comment) *(.note*) }
}
