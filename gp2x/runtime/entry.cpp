// The program's start and end on the handheld: from the kernel's stack to main and back to the
// kernel, with the C library's constructors and exit handlers run on the way.
#include <errno.h>
#include <stdlib.h>

#include "gp2x/runtime/linux.h"

extern char** environ;
extern "C" void __libc_init_array();
int main(int argc, char** argv, char** envp);

// Called by _start (runtime/start.S) with what the kernel put on the stack: sets the
// environment, runs the static constructors, then main, and ends the program with its status.
extern "C" void runProgram(int argc, char** argv, char** envp) {
    environ = envp;
    __libc_init_array();
    exit(main(argc, argv, envp));
}

// The last step of exit(): the process ends here.
extern "C" void _exit(int status) {
    for (;;) linuxExit(status);
}

// The kernel's error numbers that newlib numbers otherwise; the first 34 are the same in both.
struct ErrorNumber {
    long linux;
    int newlib;
};
static const ErrorNumber ERROR_NUMBERS[] = {
    {35, EDEADLK},       // resource deadlock
    {36, ENAMETOOLONG},  // name too long
    {37, ENOLCK},        // no locks
    {38, ENOSYS},        // no such call
    {39, ENOTEMPTY},     // folder not empty
    {40, ELOOP},         // too many links
};
static const long SHARED_ERROR_NUMBERS = 34;

// A raw result as the C library reports it: the result itself, or -1 with errno set.
long linuxResult(long result) {
    if (!linuxFailed(result)) return result;
    long number = -result;
    int translated = EIO;
    if (number <= SHARED_ERROR_NUMBERS) translated = static_cast<int>(number);
    for (size_t i = 0; i < sizeof ERROR_NUMBERS / sizeof ERROR_NUMBERS[0]; ++i) {
        if (ERROR_NUMBERS[i].linux == number) translated = ERROR_NUMBERS[i].newlib;
    }
    errno = translated;
    return -1;
}
