// The handheld's kernel as the runtime and the layer above it reach it: the old-ABI system
// calls (runtime/start.S), each returning the kernel's raw result (-4095..-1 an error number,
// negated), and the few kernel records and numbers they take.
#pragma once

#include <stddef.h>
#include <stdint.h>

extern "C" {
long linuxExit(long status);
long linuxFork();
long linuxRead(long file, void* bytes, unsigned long count);
long linuxWrite(long file, const void* bytes, unsigned long count);
long linuxOpen(const char* path, long flags, long mode);
long linuxClose(long file);
long linuxLink(const char* from, const char* to);
long linuxUnlink(const char* path);
long linuxExecve(const char* path, char* const* argv, char* const* envp);
long linuxChdir(const char* path);
long linuxLseek(long file, long offset, long whence);
long linuxGetpid();
long linuxKill(long process, long signal);
long linuxRename(const char* from, const char* to);
long linuxMkdir(const char* path, long mode);
long linuxPipe(int* ends);
long linuxBrk(void* end);
long linuxIoctl(long file, unsigned long request, void* argument);
long linuxDup2(long from, long to);
long linuxGettimeofday(void* time, void* zone);
long linuxMmap(const unsigned long* arguments);
long linuxMunmap(void* start, unsigned long length);
long linuxStat(const char* path, void* status);
long linuxFstat(long file, void* status);
long linuxWait4(long process, int* status, long options, void* usage);
long linuxFsync(long file);
long linuxNanosleep(const void* wanted, void* left);
long linuxPoll(void* files, unsigned long count, long milliseconds);
long linuxGetcwd(char* folder, unsigned long size);
}

// A raw result that is an error: -4095..-1.
static const long LINUX_MOST_ERROR = 4095;
inline int linuxFailed(long result) { return result < 0 && result >= -LINUX_MOST_ERROR; }

// The kernel's open flags on ARM (newlib's own differ and are translated in runtime/files.cpp).
static const long LINUX_O_WRONLY = 01;
static const long LINUX_O_RDWR = 02;
static const long LINUX_O_CREAT = 0100;
static const long LINUX_O_EXCL = 0200;
static const long LINUX_O_NOCTTY = 0400;
static const long LINUX_O_TRUNC = 01000;
static const long LINUX_O_APPEND = 02000;
static const long LINUX_O_NONBLOCK = 04000;
static const long LINUX_O_SYNC = 010000;
static const long LINUX_O_DIRECTORY = 040000;
static const long LINUX_O_NOFOLLOW = 0100000;

// The kernel's struct stat on ARM (the old call, 32-bit sizes: what a 2.4 kernel has).
struct LinuxStat {
    uint32_t device;
    uint32_t inode;
    uint16_t mode;
    uint16_t links;
    uint16_t user;
    uint16_t group;
    uint32_t specialDevice;
    uint32_t size;
    uint32_t blockSize;
    uint32_t blocks;
    uint32_t accessed;
    uint32_t accessedNanoseconds;
    uint32_t modified;
    uint32_t modifiedNanoseconds;
    uint32_t changed;
    uint32_t changedNanoseconds;
    uint32_t unused[2];
};

struct LinuxTime {
    int32_t seconds;
    int32_t fraction;  // microseconds for gettimeofday, nanoseconds for nanosleep
};

// mmap's protections and kinds, as the old call takes them in its block of six words.
static const unsigned long LINUX_PROT_READ = 1;
static const unsigned long LINUX_PROT_WRITE = 2;
static const unsigned long LINUX_MAP_SHARED = 1;
static const unsigned long LINUX_MAP_PRIVATE = 2;
static const unsigned long LINUX_MAP_ANONYMOUS = 0x20;

// Maps length bytes of file (or anonymous memory for file -1); returns the address or null and
// sets errno.
void* mapMemory(unsigned long length, unsigned long protection, unsigned long kind, long file);
// Unmaps what mapMemory mapped; 0, or -1 with errno set.
int unmapMemory(void* start, unsigned long length);

// The device control call and the sleep, which newlib declares nowhere or not in every mode.
struct timespec;
extern "C" int ioctl(int file, unsigned long request, ...);
extern "C" int nanosleep(const struct timespec* wanted, struct timespec* left);

// Stores a raw result's error into errno and returns -1, or returns the result as it is.
long linuxResult(long result);
