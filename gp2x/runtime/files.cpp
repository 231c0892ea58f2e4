// Files, pipes and devices on the handheld: newlib's calls for them and the POSIX calls the
// game and the layer use, each one old-ABI system call with its arguments translated.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdarg.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "gp2x/runtime/linux.h"

// newlib's open flag beside the kernel's: newlib numbers them its own way (its O_BINARY is the
// kernel's O_DIRECT), so each one is handed on by name.
struct OpenFlag {
    int newlib;
    long linux;
};
static const OpenFlag OPEN_FLAGS[] = {
    {O_WRONLY, LINUX_O_WRONLY},
    {O_RDWR, LINUX_O_RDWR},
    {O_CREAT, LINUX_O_CREAT},
    {O_EXCL, LINUX_O_EXCL},
    {O_NOCTTY, LINUX_O_NOCTTY},
    {O_TRUNC, LINUX_O_TRUNC},
    {O_APPEND, LINUX_O_APPEND},
    {O_NONBLOCK, LINUX_O_NONBLOCK},
    {O_SYNC, LINUX_O_SYNC},
    {O_DIRECTORY, LINUX_O_DIRECTORY},
    {O_NOFOLLOW, LINUX_O_NOFOLLOW},
};

// The kernel's flags for newlib's; flags the kernel has no word for (O_BINARY, O_CLOEXEC on a
// 2.4 kernel) are dropped.
static long linuxOpenFlags(int flags) {
    long translated = 0;
    for (size_t i = 0; i < sizeof OPEN_FLAGS / sizeof OPEN_FLAGS[0]; ++i) {
        if (flags & OPEN_FLAGS[i].newlib) translated |= OPEN_FLAGS[i].linux;
    }
    return translated;
}

// newlib's open: the flags translated, the mode read only when a file may be created.
extern "C" int _open(const char* path, int flags, ...) {
    long mode = 0;
    if (flags & O_CREAT) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, int);
        va_end(arguments);
    }
    return linuxResult(linuxOpen(path, linuxOpenFlags(flags), mode));
}

// newlib's reading, writing, closing and seeking: one kernel call each.
extern "C" int _read(int file, void* bytes, size_t count) { return linuxResult(linuxRead(file, bytes, count)); }

extern "C" int _write(int file, const void* bytes, size_t count) {
    return linuxResult(linuxWrite(file, bytes, count));
}

extern "C" int _close(int file) { return linuxResult(linuxClose(file)); }

extern "C" off_t _lseek(int file, off_t offset, int whence) {
    return linuxResult(linuxLseek(file, static_cast<long>(offset), whence));
}

// The kernel's record of a file in newlib's.
static void takeStat(const LinuxStat& from, struct stat* to) {
    memset(to, 0, sizeof *to);
    to->st_dev = from.device;
    to->st_ino = from.inode;
    to->st_mode = from.mode;
    to->st_nlink = from.links;
    to->st_uid = from.user;
    to->st_gid = from.group;
    to->st_rdev = from.specialDevice;
    to->st_size = from.size;
    to->st_blksize = from.blockSize;
    to->st_blocks = from.blocks;
    to->st_atime = from.accessed;
    to->st_mtime = from.modified;
    to->st_ctime = from.changed;
}

// newlib's stat calls: the kernel's record read into newlib's.
extern "C" int _fstat(int file, struct stat* status) {
    LinuxStat kernel;
    if (linuxResult(linuxFstat(file, &kernel)) != 0) return -1;
    takeStat(kernel, status);
    return 0;
}

extern "C" int _stat(const char* path, struct stat* status) {
    LinuxStat kernel;
    if (linuxResult(linuxStat(path, &kernel)) != 0) return -1;
    takeStat(kernel, status);
    return 0;
}

// A terminal answers the terminal's own ioctl (TCGETS); anything else refuses it.
static const unsigned long TERMINAL_GET_ATTRIBUTES = 0x5401;
static const unsigned long TERMINAL_RECORD_BYTES = 60;

extern "C" int _isatty(int file) {
    unsigned char record[TERMINAL_RECORD_BYTES];
    if (linuxResult(linuxIoctl(file, TERMINAL_GET_ATTRIBUTES, record)) == 0) return 1;
    errno = ENOTTY;
    return 0;
}

// newlib's link and unlink.
extern "C" int _link(const char* from, const char* to) { return linuxResult(linuxLink(from, to)); }
extern "C" int _unlink(const char* path) { return linuxResult(linuxUnlink(path)); }

// One call, so that the best score is replaced whole: newlib's own rename links and unlinks.
extern "C" int rename(const char* from, const char* to) { return linuxResult(linuxRename(from, to)); }

// The POSIX calls the game's files and the level checker's workers use, one kernel call each.
extern "C" int mkdir(const char* path, mode_t mode) { return linuxResult(linuxMkdir(path, mode)); }
extern "C" int fsync(int file) { return linuxResult(linuxFsync(file)); }
extern "C" int pipe(int ends[2]) { return linuxResult(linuxPipe(ends)); }
extern "C" int dup2(int from, int to) { return linuxResult(linuxDup2(from, to)); }
extern "C" int poll(struct pollfd* files, nfds_t count, int milliseconds) {
    return linuxResult(linuxPoll(files, count, milliseconds));
}

// The device control call: the layer's queries of the framebuffer and the sound device.
extern "C" int ioctl(int file, unsigned long request, ...) {
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    return linuxResult(linuxIoctl(file, request, argument));
}
