@ The handheld's way in from its kernel and its way out to it. Linux 2.4 on the handheld knows
@ only the old ARM system call: the call's number rides in the swi instruction itself
@ (0x900000 + number), the arguments in r0-r3, the result back in r0 (-4095..-1 an error).
@ Everything here is ARMv4T code in ARM state: bx, never blx.

        .syntax unified
        .arm
        .text

@ The kernel starts the program with sp at argc, then argv[0..argc-1] and a null, then the
@ environment and a null. runProgram (runtime/entry.cpp) takes the three and never returns.
        .global _start
        .type _start, %function
_start:
        mov     fp, #0
        mov     lr, #0
        ldr     r0, [sp]
        add     r1, sp, #4
        add     r2, r1, r0, lsl #2
        add     r2, r2, #4
        bic     sp, sp, #7
        bl      runProgram
        b       .
        .size _start, . - _start

@ One old-ABI system call of at most four arguments: a function whose C arguments are already
@ the call's registers.
        .macro oldAbiCall name, number
        .global \name
        .type \name, %function
\name:
        swi     #(0x900000 + \number)
        bx      lr
        .size \name, . - \name
        .endm

        oldAbiCall linuxExit, 1
        oldAbiCall linuxFork, 2
        oldAbiCall linuxRead, 3
        oldAbiCall linuxWrite, 4
        oldAbiCall linuxOpen, 5
        oldAbiCall linuxClose, 6
        oldAbiCall linuxLink, 9
        oldAbiCall linuxUnlink, 10
        oldAbiCall linuxExecve, 11
        oldAbiCall linuxChdir, 12
        oldAbiCall linuxLseek, 19
        oldAbiCall linuxGetpid, 20
        oldAbiCall linuxKill, 37
        oldAbiCall linuxRename, 38
        oldAbiCall linuxMkdir, 39
        oldAbiCall linuxPipe, 42
        oldAbiCall linuxBrk, 45
        oldAbiCall linuxIoctl, 54
        oldAbiCall linuxDup2, 63
        oldAbiCall linuxGettimeofday, 78
        oldAbiCall linuxMmap, 90
        oldAbiCall linuxMunmap, 91
        oldAbiCall linuxStat, 106
        oldAbiCall linuxFstat, 108
        oldAbiCall linuxWait4, 114
        oldAbiCall linuxFsync, 118
        oldAbiCall linuxNanosleep, 162
        oldAbiCall linuxPoll, 168
        oldAbiCall linuxGetcwd, 183

        .section .note.GNU-stack, "", %progbits
