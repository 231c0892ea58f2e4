// What showing the 8-bit screen enlarged costs per frame at factors 2, 3 and 4, and a whole
// playing frame shown at factor 4. Run: build/release/eggrun-bench --benchmark_filter=Shown
// (dummy video: the enlargement is done in full, the dummy driver's flip shows nothing).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "desktop/window.h"
#include "draw/frame.h"
#include "shell/assets.h"
#include "shell/controls.h"
#include "shell/game.h"
#include "shell/platform.h"
#include "shell/present.h"
#include "shell/states.h"
#include "world/reset.h"

namespace {

int startGame() {
    if (assets.startSheet != nullptr) return 1;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    StartupOptions options = {EGGRUN_SOURCE_DIR, 0};
    return startUp(options) == 0;
}

// Reopens the screen: the desktop window at factor, or the plain screen for 0.
void showAtFactor(int32_t factor) {
    if (assets.screen != nullptr) platform.closeScreen(assets.screen);
    if (factor > 0) {
        WindowOptions window = {factor, 0};
        useDesktopWindow(window);
    } else {
        usePlainScreen();
    }
    assets.screen = platform.openScreen("");
}

void startLevel28() {
    startNewGame(28);
    resetLevel();
    gameState = STATE_PLAYING;
    controls = Controls{};
}

// The enlargement and flip alone, of a drawn playing frame.
void presentShown(benchmark::State& state) {
    if (!startGame()) {
        state.SkipWithError("pictures not found");
        return;
    }
    showAtFactor(static_cast<int32_t>(state.range(0)));
    startLevel28();
    drawPlayingFrame();
    for (auto _ : state) presentScreen();
    showAtFactor(0);
}

// A whole playing frame of level 28: its logic, its picture and the enlarged present.
void playingFrameShown(benchmark::State& state) {
    if (!startGame()) {
        state.SkipWithError("pictures not found");
        return;
    }
    showAtFactor(static_cast<int32_t>(state.range(0)));
    startLevel28();
    int64_t frame = 0;
    for (auto _ : state) {
        controls.right = (frame / 60) % 2;
        controls.left = 1 - controls.right;
        controls.jump = frame % 37 == 0;
        ++frame;
        if (gameState != STATE_PLAYING) {
            resetLevel();
            gameState = STATE_PLAYING;
        }
        updatePlayingFrame();
        drawPlayingFrame();
    }
    showAtFactor(0);
}

BENCHMARK(presentShown)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(playingFrameShown)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
