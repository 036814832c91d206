// Entry of a .COM program: DOS has set CS = DS = ES = SS to the program's
// segment and SP near its top. The compiled code is 32-bit code with size
// prefixes: it uses the full ESP and returns with retl, so calls from here
// are calll and ESP's upper half must be 0.
    .code16
    .section .startup, "ax"
    .globl _start
_start:
    cld
    movzwl %sp, %esp

    // DOS does not clear memory behind the file.
    movw $__bss_start, %di
    movw $__bss_end, %cx
    subw %di, %cx
    xorb %al, %al
    rep stosb

    // Constructors of static objects, should there be any.
    movl $__init_array_start, %esi
1:  cmpl $__init_array_end, %esi
    jae 2f
    calll *(%esi)
    addl $4, %esi
    jmp 1b
2:
    calll main
    pushl %eax
    calll exit

    .section .note.GNU-stack, "", @progbits
