// The best score between the game's variable and its file.
#include "drive/best_score.h"

#include "files/best_score_file.h"
#include "shell/game.h"

static std::string bestScorePath;
// The best score as the file holds it (or would, had a write not failed).
static int32_t keptScore = 0;

void useBestScoreFile(const std::string& path) {
    bestScorePath = path;
    bestScoreKept = 1;
    bestScore = 0;
    int32_t value = 0;
    if (readBestScore(path, value)) bestScore = value;
    keptScore = bestScore;
}

int keepBestScore() {
    if (!bestScoreKept || bestScore <= keptScore) return 0;
    keptScore = bestScore;
    writeBestScore(bestScorePath, bestScore);
    return 1;
}
