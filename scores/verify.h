// Verification: a game's recording replayed by the headless runner (eggrun-sim) in a process
// of its own, with limits on processor time, memory and wall time, and the verdict read from
// the runner's summary.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

#include "drive/movie.h"
#include "scores/store.h"

// A level pack whose games the service takes.
struct TakenPack {
    std::string name;
    std::string path;  // the copy in the work folder that the runner plays
};

struct Verifier {
    std::string runner;      // the headless runner's program
    std::string assets;      // its --assets folder ("" for the working directory)
    std::string workFolder;  // where each worker writes the movie it replays
    // The runner and the assets' folder, opened by the service itself: a replay run as
    // another user starts the one and works in the other without walking the folders above
    // them, which that user may not be let into (a checkout in root's home, say).
    int runnerFile = -1;
    int assetsFolder = -1;
    std::map<std::string, TakenPack> packs;  // by digest
};

// Checks the runner and the assets, makes the work folder, and reads every *.pack in
// levelsFolder ("" for none), proving each once, as the game does. Returns 1, or 0 with error
// set.
int32_t startVerifier(Verifier& verifier, const std::string& runner, const std::string& assets,
                      const std::string& levelsFolder, std::string& error);
// Removes the work folder and lets go of the runner and the assets' folder.
void stopVerifier(Verifier& verifier);

// The version of the game that recorded text, as its first line names it; "" when none does.
std::string recordingVersion(const std::string& text);

// Why a body is no recording the service can take at the door ("" when it is one): not a
// movie (the line and the fault) or no end line. movie holds what was read.
std::string submissionFault(const std::string& body, Movie& movie);

// The play of a movie alone, as one text: its pack, its events and its end line, without its
// comments or the way its lines end. Two recordings of one play are one game.
std::string playText(const Movie& movie);

// Replays the claimed game with worker's own files and gives the verdict (without its time).
// A replay under way when stopping becomes 1 is stopped, and the verdict is GAME_PENDING.
Verdict verifyGame(const Verifier& verifier, const ClaimedGame& game, int32_t worker, const std::atomic<int>& stopping);
