// The present: the caption laid over, then the platform's display.
#include "shell/present.h"

#include "draw/sprite.h"
#include "shell/assets.h"
#include "shell/platform.h"

// A copy of the caller's caption, so the pointer given to setScreenCaption need not stay valid;
// captionSet says whether it is in force.
static ScreenCaption caption;
static int32_t captionSet = 0;

void setScreenCaption(const ScreenCaption* newCaption) {
    captionSet = newCaption != NULL;
    if (captionSet) caption = *newCaption;
}

// With no screen there is nothing to draw into or show, so neither the caption nor the display
// hook runs.
void presentScreen() {
    if (assets.screen == NULL) return;
    if (captionSet) {
        drawSprite(assets.frontendSheet, assets.screen, caption.sourceX, caption.sourceY, caption.x, caption.y,
                   caption.width, caption.height);
    }
    platform.showScreen(assets.screen);
}
