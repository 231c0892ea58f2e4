// The run's summary line.
#include "tools/sim/summary.h"

#include "shell/game.h"

// lastState starts at the title so the first game-over screen the run reaches counts as a game
// ending.
void startSummary(RunSummary& summary) {
    summary.games.clear();
    summary.lastState = STATE_TITLE;
}

// Counts entries into the game-over state, not passes spent in it: states play, over, over, title,
// play, over record two games, at the first over of each.
void watchSummaryPass(RunSummary& summary, int32_t pass) {
    // The pass that ends a game leaves the game-over screen next, with the final score; the
    // screen's own pass adds nothing to it.
    if (gameState == STATE_GAME_OVER && summary.lastState != STATE_GAME_OVER) {
        summary.games.push_back(EndedGame{pass, score, level});
    }
    summary.lastState = gameState;
}

// Writes "name":value with no separator; each caller adds its own commas.
static void appendValue(std::string& out, const char* name, int32_t value) {
    out += '"';
    out += name;
    out += "\":";
    out += std::to_string(value);
}

std::string summaryLine(const RunSummary& summary, int32_t passes, const Movie& movie) {
    std::string out = "{";
    appendValue(out, "passes", passes);
    const char* names[] = {"loopDone", "state", "level", "lives", "score", "playFrameCounter"};
    int32_t values[] = {loopDone, gameState, level, lives, score, playFrameCounter};
    // Six names, six values: the two arrays above must stay the same length as this count.
    for (int i = 0; i < 6; ++i) {
        out += ',';
        appendValue(out, names[i], values[i]);
    }
    out += ",\"games\":[";
    for (size_t i = 0; i < summary.games.size(); ++i) {
        const EndedGame& game = summary.games[i];
        if (i > 0) out += ',';
        out += '{';
        appendValue(out, "pass", game.pass);
        out += ',';
        appendValue(out, "score", game.score);
        out += ',';
        appendValue(out, "level", game.level);
        out += '}';
    }
    out += "],\"end\":";
    // Stays 0 when the movie has no end line, so reachedEnd is then always 0.
    int32_t reached = 0;
    if (movie.ended) {
        const MovieEnd& end = movie.end;
        out += '{';
        const char* endNames[] = {"passes", "state", "level", "lives", "score", "playFrameCounter"};
        int32_t endValues[] = {end.passes, end.state, end.level, end.lives, end.score, end.playFrameCounter};
        for (int i = 0; i < 6; ++i) {
            if (i > 0) out += ',';
            appendValue(out, endNames[i], endValues[i]);
        }
        out += '}';
        // Every one of the six must match exactly: a run in the right state with one pass more
        // than end.passes gives 0.
        reached = passes == end.passes && gameState == end.state && level == end.level && lives == end.lives &&
                  score == end.score && playFrameCounter == end.playFrameCounter;
    } else {
        out += "null";
    }
    out += ',';
    appendValue(out, "reachedEnd", reached);
    out += '}';
    return out;
}
