// The replay's sandbox: what a runner playing an untrusted recording may reach. It runs in a
// network of its own with nothing in it, sees the files read-only, writes no file, opens few,
// starts few processes, and dies with the service.
#pragma once

#include <cstdint>

// The limits of one replay's process, besides its processor time and memory.
static const int32_t REPLAY_MOST_OPEN_FILES = 32;
static const int32_t REPLAY_MOST_PROCESSES = 8;

// Who a replay runs as when the service runs as root: nobody, in group nogroup.
static const int32_t REPLAY_USER = 65534;
static const int32_t REPLAY_GROUP = 65534;

// What the sandbox's making reports when a step fails; the child exits with this status.
static const int32_t SANDBOX_FAILED_STATUS = 125;

// Called in the replay's child between fork and exec (only system calls, no allocation): dies
// with the parent whose pid is parent, leaves the service's network, user and file access
// behind and sets every limit. Run as root, it becomes REPLAY_USER, who must be able to read
// the runner, its assets and the work folder. Returns 0 when every step held, else the step's number.
int32_t enterSandbox(int parent);

// Whether a replay can be sandboxed here: forks a child that enters the sandbox and reports.
// 1, or 0 with the failed step's name in failedStep.
int32_t sandboxWorks(const char*& failedStep);
