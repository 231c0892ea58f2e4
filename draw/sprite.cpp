// Logical coordinates to screen pixels, and the clipping blit.
#include "draw/sprite.h"

static const double Y_SCALE = 0.937;
static const int32_t X_SCALE = 2;

int32_t screenLine(int32_t y) { return static_cast<int32_t>(y * Y_SCALE); }

int32_t screenColumn(int32_t x) { return x * X_SCALE; }

void drawSprite(SDL_Surface* sheet, SDL_Surface* target, int32_t sourceX, int32_t sourceY,
                int32_t x, int32_t y, int32_t width, int32_t height) {
    // Never draw from a sheet that is not there, nor onto one: some SDL builds crash on it.
    if (sheet == NULL || target == NULL) return;
    SDL_Rect source = {static_cast<Sint16>(sourceX), static_cast<Sint16>(sourceY),
                       static_cast<Uint16>(width), static_cast<Uint16>(height)};
    SDL_Rect destination = {static_cast<Sint16>(screenColumn(x)), static_cast<Sint16>(screenLine(y)),
                            static_cast<Uint16>(width), static_cast<Uint16>(height)};
    SDL_BlitSurface(sheet, &source, target, &destination);
}
