// 8-bit surfaces and the drawing on them: fills, blits with a colour key and SDL's clipping,
// each pixel as SDL itself gives it.
#include <stdlib.h>
#include <string.h>

#include "gp2x/layer/layer.h"

// The colours of an 8-bit surface.
static const int PALETTE_SIZE = 256;
// Rows start on 4-byte boundaries, as SDL lays them out.
static const int ROW_ALIGNMENT = 4;

// Counts every surface made or freed: a palette map built before may point at a freed one.
static Uint32 surfaceGeneration = 1;

SDL_Color defaultPaletteColour(int index) {
    SDL_Color colour;
    int red = index & 0xe0;
    colour.r = static_cast<Uint8>(red | red >> 3 | red >> 6);
    int green = (index << 3) & 0xe0;
    colour.g = static_cast<Uint8>(green | green >> 3 | green >> 6);
    int blue = index & 0x3;
    blue |= blue << 2;
    colour.b = static_cast<Uint8>(blue | blue << 4);
    colour.unused = 0;
    return colour;
}

SDL_Surface* newSurface(int width, int height, int colours) {
    if (width < 0 || height < 0 || colours < 0 || colours > PALETTE_SIZE) {
        setLayerError("a surface's size or palette is out of range");
        return NULL;
    }
    int pitch = (width + ROW_ALIGNMENT - 1) / ROW_ALIGNMENT * ROW_ALIGNMENT;
    SDL_Surface* surface = static_cast<SDL_Surface*>(calloc(1, sizeof(SDL_Surface)));
    SDL_PixelFormat* format = static_cast<SDL_PixelFormat*>(calloc(1, sizeof(SDL_PixelFormat)));
    SDL_Palette* palette = static_cast<SDL_Palette*>(calloc(1, sizeof(SDL_Palette)));
    SDL_Color* entries = static_cast<SDL_Color*>(calloc(PALETTE_SIZE, sizeof(SDL_Color)));
    void* pixels = calloc(1, static_cast<size_t>(pitch) * height + 1);
    if (surface == NULL || format == NULL || palette == NULL || entries == NULL || pixels == NULL) {
        free(surface);
        free(format);
        free(palette);
        free(entries);
        free(pixels);
        setLayerError("out of memory for a surface");
        return NULL;
    }
    palette->ncolors = colours;
    palette->colors = entries;
    format->palette = palette;
    format->BitsPerPixel = 8;
    format->BytesPerPixel = 1;
    surface->format = format;
    surface->w = width;
    surface->h = height;
    surface->pitch = static_cast<Uint16>(pitch);
    surface->pixels = pixels;
    surface->clip_rect.w = static_cast<Uint16>(width);
    surface->clip_rect.h = static_cast<Uint16>(height);
    ++surfaceGeneration;
    return surface;
}

// Only 8-bit surfaces: the one kind the game makes (its headless screen).
SDL_Surface* SDL_CreateRGBSurface(Uint32 flags, int width, int height, int depth, Uint32 redMask, Uint32 greenMask,
                                  Uint32 blueMask, Uint32 alphaMask) {
    (void)flags;
    if (depth != 8 || redMask != 0 || greenMask != 0 || blueMask != 0 || alphaMask != 0) {
        setLayerError("only 8-bit surfaces with a palette are made here");
        return NULL;
    }
    return newSurface(width, height, PALETTE_SIZE);
}

void SDL_FreeSurface(SDL_Surface* surface) {
    if (surface == NULL) return;
    forgetScreen(surface);
    free(surface->blitMap);
    free(surface->pixels);
    free(surface->format->palette->colors);
    free(surface->format->palette);
    free(surface->format);
    free(surface);
    ++surfaceGeneration;
}

int SDL_SetColorKey(SDL_Surface* surface, Uint32 flag, Uint32 key) {
    if (surface == NULL) return -1;
    if (flag & SDL_SRCCOLORKEY) {
        surface->flags |= SDL_SRCCOLORKEY;
        surface->format->colorkey = key;
    } else {
        surface->flags &= ~static_cast<Uint32>(SDL_SRCCOLORKEY);
        surface->format->colorkey = 0;
    }
    return 0;
}

// The index of the target palette's colour nearest to (r, g, b), the first of equals.
static Uint8 nearestColour(const SDL_Palette* palette, const SDL_Color& colour) {
    Uint32 smallest = ~0u;
    Uint8 nearest = 0;
    for (int i = 0; i < palette->ncolors; ++i) {
        int red = palette->colors[i].r - colour.r;
        int green = palette->colors[i].g - colour.g;
        int blue = palette->colors[i].b - colour.b;
        Uint32 distance = static_cast<Uint32>(red * red + green * green + blue * blue);
        if (distance < smallest) {
            nearest = static_cast<Uint8>(i);
            if (distance == 0) break;
            smallest = distance;
        }
    }
    return nearest;
}

// Two palettes with the same colours in the same places copy pixels as they are.
static int samePalette(const SDL_Palette* a, const SDL_Palette* b) {
    if (a->ncolors != b->ncolors) return 0;
    for (int i = 0; i < a->ncolors; ++i) {
        if (a->colors[i].r != b->colors[i].r || a->colors[i].g != b->colors[i].g || a->colors[i].b != b->colors[i].b) {
            return 0;
        }
    }
    return 1;
}

// The source's colours as the target's, built on the first blit onto that target and kept;
// null when the palettes are the same and pixels copy as they are.
static const Uint8* paletteMap(SDL_Surface* source, const SDL_Surface* target) {
    if (source->blitMapTarget == target && source->blitMapGeneration == surfaceGeneration) return source->blitMap;
    free(source->blitMap);
    source->blitMap = NULL;
    source->blitMapTarget = target;
    source->blitMapGeneration = surfaceGeneration;
    const SDL_Palette* from = source->format->palette;
    const SDL_Palette* to = target->format->palette;
    if (samePalette(from, to)) return NULL;
    source->blitMap = static_cast<Uint8*>(calloc(PALETTE_SIZE, 1));
    if (source->blitMap == NULL) return NULL;
    for (int i = 0; i < from->ncolors; ++i) source->blitMap[i] = nearestColour(to, from->colors[i]);
    return source->blitMap;
}

// Copies a clipped rectangle: the colour key skips, the palette map recolours.
static void copyPixels(SDL_Surface* source, int sourceX, int sourceY, SDL_Surface* target, int x, int y, int width,
                       int height) {
    const Uint8* map = paletteMap(source, target);
    int keyed = (source->flags & SDL_SRCCOLORKEY) != 0;
    Uint8 key = static_cast<Uint8>(source->format->colorkey);
    for (int row = 0; row < height; ++row) {
        const Uint8* from = static_cast<const Uint8*>(source->pixels) + (sourceY + row) * source->pitch + sourceX;
        Uint8* to = static_cast<Uint8*>(target->pixels) + (y + row) * target->pitch + x;
        for (int column = 0; column < width; ++column) {
            Uint8 pixel = from[column];
            if (keyed && pixel == key) continue;
            to[column] = map != NULL ? map[pixel] : pixel;
        }
    }
}

// SDL's clipping: the source rectangle cut to the source (a negative corner moves the target
// on), then the target cut to its clip rectangle; the target rectangle given back is the one
// drawn. A null source rectangle is the whole source; the target's width and height are not read.
int SDL_UpperBlit(SDL_Surface* source, SDL_Rect* sourceRect, SDL_Surface* target, SDL_Rect* targetRect) {
    if (source == NULL || target == NULL) {
        setLayerError("a blit needs both surfaces");
        return -1;
    }
    SDL_Rect whole = {0, 0, 0, 0};
    if (targetRect == NULL) targetRect = &whole;
    int sourceX = 0, sourceY = 0, width = source->w, height = source->h;
    if (sourceRect != NULL) {
        sourceX = sourceRect->x;
        width = sourceRect->w;
        if (sourceX < 0) {
            width += sourceX;
            targetRect->x = static_cast<Sint16>(targetRect->x - sourceX);
            sourceX = 0;
        }
        if (source->w - sourceX < width) width = source->w - sourceX;
        sourceY = sourceRect->y;
        height = sourceRect->h;
        if (sourceY < 0) {
            height += sourceY;
            targetRect->y = static_cast<Sint16>(targetRect->y - sourceY);
            sourceY = 0;
        }
        if (source->h - sourceY < height) height = source->h - sourceY;
    }
    const SDL_Rect& clip = target->clip_rect;
    int cut = clip.x - targetRect->x;
    if (cut > 0) {
        width -= cut;
        targetRect->x = static_cast<Sint16>(targetRect->x + cut);
        sourceX += cut;
    }
    cut = targetRect->x + width - clip.x - clip.w;
    if (cut > 0) width -= cut;
    cut = clip.y - targetRect->y;
    if (cut > 0) {
        height -= cut;
        targetRect->y = static_cast<Sint16>(targetRect->y + cut);
        sourceY += cut;
    }
    cut = targetRect->y + height - clip.y - clip.h;
    if (cut > 0) height -= cut;
    if (width <= 0 || height <= 0) {
        targetRect->w = 0;
        targetRect->h = 0;
        return 0;
    }
    targetRect->w = static_cast<Uint16>(width);
    targetRect->h = static_cast<Uint16>(height);
    copyPixels(source, sourceX, sourceY, target, targetRect->x, targetRect->y, width, height);
    return 0;
}

// Fills the rectangle cut to the clip rectangle (the whole clip rectangle for null), and
// gives back the cut rectangle as SDL does: its corner the later of the two corners, each side
// the overlap or 0 (a rectangle wholly outside keeps the side it still overlaps).
int SDL_FillRect(SDL_Surface* surface, SDL_Rect* rect, Uint32 colour) {
    if (surface == NULL) return -1;
    const SDL_Rect& clip = surface->clip_rect;
    int left = clip.x, top = clip.y, right = clip.x + clip.w, bottom = clip.y + clip.h;
    if (rect != NULL) {
        if (rect->x > left) left = rect->x;
        if (rect->y > top) top = rect->y;
        if (rect->x + rect->w < right) right = rect->x + rect->w;
        if (rect->y + rect->h < bottom) bottom = rect->y + rect->h;
        rect->x = static_cast<Sint16>(left);
        rect->y = static_cast<Sint16>(top);
        rect->w = static_cast<Uint16>(right > left ? right - left : 0);
        rect->h = static_cast<Uint16>(bottom > top ? bottom - top : 0);
        if (right <= left || bottom <= top) return 0;
    }
    for (int row = top; row < bottom; ++row) {
        memset(static_cast<Uint8*>(surface->pixels) + row * surface->pitch + left, static_cast<Uint8>(colour),
               static_cast<size_t>(right - left));
    }
    return 0;
}
