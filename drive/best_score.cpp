// The best score between the game's variable and its file.
#include "drive/best_score.h"

#include "files/best_score_file.h"
#include "shell/game.h"

static std::string bestScorePath;
// The best score as the file holds it (or would, had a write not failed).
static int32_t keptScore = 0;
// 1 while no game's score is kept (a practice run).
static int32_t holding = 0;

void useBestScoreFile(const std::string& path) {
    bestScorePath = path;
    holding = 0;
    bestScoreKept = 1;
    bestScore = 0;
    int32_t value = 0;
    if (readBestScore(path, value)) bestScore = value;
    keptScore = bestScore;
}

void holdBestScore(int32_t hold) {
    holding = hold;
    if (bestScoreKept) bestScore = keptScore;
}

int keepBestScore() {
    if (!bestScoreKept) return 0;
    // A practice game's score goes back off the title as soon as the game raised it.
    if (holding) bestScore = keptScore;
    if (bestScore <= keptScore) return 0;
    keptScore = bestScore;
    writeBestScore(bestScorePath, bestScore);
    return 1;
}
