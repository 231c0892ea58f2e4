// How long one playing frame takes: its logic alone, and with the whole picture drawn into the
// 8-bit screen. Run: build/release/eggrun-bench (dummy video; the real pictures are loaded).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "draw/frame.h"
#include "shell/assets.h"
#include "shell/controls.h"
#include "shell/game.h"
#include "shell/states.h"
#include "world/reset.h"

namespace {

int startAssets() {
    static int started = -1;
    if (started < 0) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        StartupOptions options = {EGGRUN_SOURCE_DIR, 0};
        started = startUp(options) == 0;
    }
    return started;
}

// A level in play with the runner walking right and jumping now and then.
void startLevel(int32_t newLevel) {
    startNewGame(newLevel);
    resetLevel();
    gameState = STATE_PLAYING;
    controls = Controls{};
}

void keepPlaying(int64_t frame) {
    controls.right = (frame / 60) % 2;
    controls.left = 1 - controls.right;
    controls.jump = frame % 37 == 0;
    // A lost life or a finished level puts the actors back, as the game would.
    if (gameState != STATE_PLAYING) {
        resetLevel();
        gameState = STATE_PLAYING;
    }
}

// Plays frames of the chosen level; with draw, each frame's whole picture as well.
void playFrames(benchmark::State& state, bool draw) {
    if (!startAssets()) {
        state.SkipWithError("pictures not found");
        return;
    }
    startLevel(static_cast<int32_t>(state.range(0)));
    int64_t frame = 0;
    for (auto _ : state) {
        keepPlaying(frame++);
        updatePlayingFrame();
        if (draw) drawPlayingFrame();
    }
}

void playingFrameLogic(benchmark::State& state) { playFrames(state, false); }
void playingFrameDrawn(benchmark::State& state) { playFrames(state, true); }

// Level 0 (layout 0, two swans, caged flyer) and level 28 (layout 4, five swans, free flyer, lift).
BENCHMARK(playingFrameLogic)->Arg(0)->Arg(28);
BENCHMARK(playingFrameDrawn)->Arg(0)->Arg(28);

}  // namespace

BENCHMARK_MAIN();
