// The replay's sandbox, made in the child between fork and exec: the parent-death signal, a
// user and network namespace of its own, the resource limits and a Landlock ruleset that leaves
// every file read-only.
#include "scores/sandbox.h"

#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <grp.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "scores/limits.h"

// Landlock's interface, as the kernel takes it: the ruleset's size tells it which fields the
// caller knows, and the version query says which rights the kernel knows.
struct LandlockRuleset {
    uint64_t handledFileAccess;
    uint64_t handledNetAccess;  // from version 4
    uint64_t scoped;            // from version 6
};

struct LandlockPathRule {
    uint64_t allowedAccess;
    int32_t parentFd;
} __attribute__((packed));

static const long LANDLOCK_CREATE_RULESET = 444;
static const long LANDLOCK_ADD_RULE = 445;
static const long LANDLOCK_RESTRICT_SELF = 446;
static const uint32_t LANDLOCK_ASK_VERSION = 1;
static const int LANDLOCK_PATH_RULE = 1;

// The file rights each version knows (execute, write, read, read a folder, remove, make ...).
static const uint64_t FILE_RIGHTS_V1 = (1ULL << 13) - 1;
static const uint64_t FILE_RIGHT_REFER = 1ULL << 13;     // version 2
static const uint64_t FILE_RIGHT_TRUNCATE = 1ULL << 14;  // version 3
static const uint64_t FILE_RIGHT_IOCTL_DEV = 1ULL << 15; // version 5
// What the replay keeps: execute, read a file, read a folder.
static const uint64_t FILE_RIGHTS_READ = (1ULL << 0) | (1ULL << 2) | (1ULL << 3);
// TCP bind and connect (version 4), and no signals or abstract sockets beyond the sandbox
// (version 6).
static const uint64_t NET_RIGHTS_TCP = (1ULL << 0) | (1ULL << 1);
static const uint64_t SCOPES_SIGNAL_AND_SOCKET = (1ULL << 0) | (1ULL << 1);

// The rights this kernel's Landlock knows, in a ruleset; 0 when it has none.
static int32_t landlockRuleset(LandlockRuleset& ruleset) {
    long version = syscall(LANDLOCK_CREATE_RULESET, nullptr, 0, LANDLOCK_ASK_VERSION);
    if (version < 1) return 0;
    ruleset.handledFileAccess = FILE_RIGHTS_V1;
    ruleset.handledNetAccess = 0;
    ruleset.scoped = 0;
    if (version >= 2) ruleset.handledFileAccess |= FILE_RIGHT_REFER;
    if (version >= 3) ruleset.handledFileAccess |= FILE_RIGHT_TRUNCATE;
    if (version >= 4) ruleset.handledNetAccess = NET_RIGHTS_TCP;
    if (version >= 5) ruleset.handledFileAccess |= FILE_RIGHT_IOCTL_DEV;
    if (version >= 6) ruleset.scoped = SCOPES_SIGNAL_AND_SOCKET;
    return 1;
}

// Every file read-only, from the root down; no TCP at all where the kernel can say so.
static int32_t restrictFiles() {
    LandlockRuleset ruleset;
    if (!landlockRuleset(ruleset)) return 0;
    int rules = static_cast<int>(syscall(LANDLOCK_CREATE_RULESET, &ruleset, sizeof ruleset, 0));
    if (rules < 0) return 0;
    int root = open("/", O_PATH | O_CLOEXEC);
    LandlockPathRule everything = {FILE_RIGHTS_READ, root};
    int made = root >= 0 && syscall(LANDLOCK_ADD_RULE, rules, LANDLOCK_PATH_RULE, &everything, 0) == 0 &&
               syscall(LANDLOCK_RESTRICT_SELF, rules, 0) == 0;
    if (root >= 0) close(root);
    close(rules);
    return made;
}

static int32_t limit(int resource, rlim_t most) {
    rlimit value = {most, most};
    return setrlimit(resource, &value) == 0;
}

int32_t enterSandbox(int parent) {
    // A service run as root replays as nobody: root's processes are never held to a count.
    if (getuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(REPLAY_GROUP) != 0 || setuid(REPLAY_USER) != 0)) return 5;
    // A user namespace of its own lets it leave the network without privilege, and makes its
    // process count its own: the limit below counts the replay's processes alone.
    if (unshare(CLONE_NEWUSER | CLONE_NEWNET | CLONE_NEWIPC) != 0) return 2;
    // A service killed outright takes its replays with it. (A change of user clears this, so
    // it comes after.)
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) return 1;
    rlimit cpu = {VERIFY_CPU_SECONDS, VERIFY_CPU_SECONDS + 1};
    if (setrlimit(RLIMIT_CPU, &cpu) != 0 || !limit(RLIMIT_AS, static_cast<rlim_t>(VERIFY_MEMORY_BYTES)) ||
        !limit(RLIMIT_CORE, 0) || !limit(RLIMIT_FSIZE, 0) || !limit(RLIMIT_NOFILE, REPLAY_MOST_OPEN_FILES) ||
        !limit(RLIMIT_NPROC, REPLAY_MOST_PROCESSES)) {
        return 3;
    }
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || !restrictFiles()) return 4;
    return 0;
}

static const char* const STEP_NAMES[] = {
    "none",
    "the parent-death signal",
    "a user and network namespace of its own (unshare)",
    "the resource limits",
    "Landlock's read-only files (the kernel needs Landlock enabled)",
    "the change to the user nobody",
};

int32_t sandboxWorks(const char*& failedStep) {
    int parent = getpid();
    pid_t child = fork();
    if (child == 0) _exit(enterSandbox(parent));
    int status = 0;
    if (child < 0) {
        failedStep = "fork";
        return 0;
    }
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int step = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    if (step == 0) return 1;
    failedStep = step < 6 ? STEP_NAMES[step] : "an unknown step";
    return 0;
}
