// Processes, memory and time on the handheld: newlib's calls for them and the POSIX calls the
// game and the layer use, over old-ABI system calls.
#include <errno.h>
#include <string.h>
#include <stdarg.h>
#include <stdint.h>
#include <sys/time.h>
#include <sys/times.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "gp2x/runtime/linux.h"

extern char** environ;

// newlib's process calls and the POSIX ones the game and the level checker use, one kernel call
// each (a 2.4 kernel has no waitpid of its own: wait4 stands in).
extern "C" int _getpid() { return linuxGetpid(); }
extern "C" int _kill(int process, int signal) { return linuxResult(linuxKill(process, signal)); }
extern "C" int _fork() { return linuxResult(linuxFork()); }
extern "C" int _execve(const char* path, char* const argv[], char* const envp[]) {
    return linuxResult(linuxExecve(path, argv, envp));
}
extern "C" int _wait(int* status) { return linuxResult(linuxWait4(-1, status, 0, NULL)); }
extern "C" pid_t waitpid(pid_t process, int* status, int options) {
    return linuxResult(linuxWait4(process, status, options, NULL));
}
extern "C" int chdir(const char* path) { return linuxResult(linuxChdir(path)); }

// The working folder into folder, which holds size bytes; NULL with ERANGE when it does not fit
// (the kernel's call gives the length it wrote, the null included).
extern "C" char* getcwd(char* folder, size_t size) {
    if (linuxResult(linuxGetcwd(folder, size)) < 0) return NULL;
    return folder;
}

// The most arguments execl hands on; the handheld's menu takes one.
static const int EXEC_MOST_ARGUMENTS = 16;

// Starts the program at path with the arguments up to the null, in this environment: the
// handheld's hand-over to its menu.
extern "C" int execl(const char* path, const char* first, ...) {
    const char* arguments[EXEC_MOST_ARGUMENTS + 1];
    int count = 0;
    arguments[count++] = first;
    va_list rest;
    va_start(rest, first);
    while (arguments[count - 1] != NULL) {
        if (count == EXEC_MOST_ARGUMENTS) {
            va_end(rest);
            errno = E2BIG;
            return -1;
        }
        arguments[count++] = va_arg(rest, const char*);
    }
    va_end(rest);
    return _execve(path, const_cast<char* const*>(arguments), environ);
}

// The handheld has one processor.
extern "C" long sysconf(int name) {
    if (name == _SC_NPROCESSORS_ONLN || name == _SC_NPROCESSORS_CONF) return 1;
    errno = EINVAL;
    return -1;
}

// The break: where the kernel says it stands, moved on as malloc asks.
static uintptr_t programBreak = 0;

// malloc's memory: the break moved on by increment; -1 with ENOMEM when the kernel refuses.
extern "C" void* _sbrk(ptrdiff_t increment) {
    if (programBreak == 0) programBreak = static_cast<uintptr_t>(linuxBrk(NULL));
    uintptr_t wanted = programBreak + increment;
    uintptr_t given = static_cast<uintptr_t>(linuxBrk(reinterpret_cast<void*>(wanted)));
    if (given != wanted) {
        errno = ENOMEM;
        return reinterpret_cast<void*>(-1);
    }
    uintptr_t old = programBreak;
    programBreak = given;
    return reinterpret_cast<void*>(old);
}

// The old mmap takes one block of six words.
void* mapMemory(unsigned long length, unsigned long protection, unsigned long kind, long file) {
    // The old call takes its six arguments as one block: address, length, protection, kind,
    // file, offset.
    unsigned long arguments[6] = {0, length, protection, kind, static_cast<unsigned long>(file), 0};
    long result = linuxMmap(arguments);
    if (linuxFailed(result)) {
        linuxResult(result);
        return NULL;
    }
    return reinterpret_cast<void*>(result);
}

int unmapMemory(void* start, unsigned long length) { return linuxResult(linuxMunmap(start, length)); }

// The time of day, from the kernel's 32-bit record into newlib's.
extern "C" int _gettimeofday(struct timeval* time, void* zone) {
    (void)zone;
    LinuxTime now;
    if (linuxResult(linuxGettimeofday(&now, NULL)) != 0) return -1;
    if (time != NULL) {
        time->tv_sec = now.seconds;
        time->tv_usec = now.fraction;
    }
    return 0;
}

// A steady clock for whoever asks for one: a 2.4 kernel has only the time of day.
extern "C" int clock_gettime(clockid_t clock, struct timespec* time) {
    (void)clock;
    struct timeval now;
    if (_gettimeofday(&now, NULL) != 0) return -1;
    time->tv_sec = now.tv_sec;
    time->tv_nsec = now.tv_usec * 1000;
    return 0;
}

// Processor times are not kept: zeros, and -1 as the kernel's clock.
extern "C" clock_t _times(struct tms* times) {
    if (times != NULL) memset(times, 0, sizeof *times);
    return static_cast<clock_t>(-1);
}

// Sleeps, with the time records converted both ways.
extern "C" int nanosleep(const struct timespec* wanted, struct timespec* left) {
    LinuxTime kernelWanted = {static_cast<int32_t>(wanted->tv_sec), static_cast<int32_t>(wanted->tv_nsec)};
    LinuxTime kernelLeft = {0, 0};
    int result = linuxResult(linuxNanosleep(&kernelWanted, &kernelLeft));
    if (left != NULL) {
        left->tv_sec = kernelLeft.seconds;
        left->tv_nsec = kernelLeft.fraction;
    }
    return result;
}

extern "C" int usleep(useconds_t microseconds) {
    struct timespec wanted;
    wanted.tv_sec = microseconds / 1000000;
    wanted.tv_nsec = (microseconds % 1000000) * 1000;
    return nanosleep(&wanted, NULL);
}
