// eggrun-assets: draws every picture sheet and makes every sound sample of the game from the
// text sources under art/, and writes graphics/*.bmp, sound/*.wav, docs/contact-sheet.png and
// the icon's pictures for the desktop's menus and the web page.
#include <cstdio>
#include <cstring>

#include "tools/assets/art.h"

static const char* USAGE =
    "usage: eggrun-assets [--source DIR] [--out DIR]\n"
    "  --source DIR  the folder of text sources, holding assets.txt (default: art)\n"
    "  --out DIR     where graphics/, sound/, docs/contact-sheet.png, desktop/eggrun.png,\n"
    "                desktop/icons/ and web/icon-*.png go\n"
    "                (default: the folder that holds the source folder)\n"
    "       eggrun-assets --png SCREEN.bmp OUT.png\n"
    "  turns a screen saved by eggrun-sim --shot into a PNG at twice its size\n";

static const char* LIST_FILE = "assets.txt";
static const char* CONTACT_FILE = "docs/contact-sheet.png";
// The icon's picture for the desktop's menus, beside the desktop entry.
static const char* MENU_ICON_FILE = "desktop/eggrun.png";

// The icon at the sizes that the desktops' application grids and the web page's manifest ask
// for. Whole factors keep every pixel square; 48 is one and a half, the nearest pixel each.
struct IconSize {
    const char* path;
    int32_t size;
};

static const IconSize ICON_SIZES[] = {
    {"desktop/icons/eggrun-48.png", 48},
    {"desktop/icons/eggrun-64.png", 64},
    {"desktop/icons/eggrun-128.png", 128},
    {"desktop/icons/eggrun-256.png", 256},
    {"web/icon-192.png", 192},
    {"web/icon-512.png", 512},
};
// The icon for any size: a square per pixel, drawn with sharp edges.
static const char* SCALABLE_ICON_FILE = "desktop/icons/eggrun.svg";

// A sheet's pixels in the screen palette's colours, as a PNG takes them.
static std::vector<uint8_t> sheetRgb(const Sheet& sheet) {
    std::vector<uint8_t> rgb;
    rgb.reserve(sheet.pixels.size() * 3);
    for (uint8_t index : sheet.pixels) {
        uint8_t red = 0, green = 0, blue = 0;
        paletteColour(index, red, green, blue);
        rgb.push_back(red);
        rgb.push_back(green);
        rgb.push_back(blue);
    }
    return rgb;
}

static std::string joined(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder == ".") return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

static std::string parentOf(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    size_t slash = folder.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return folder.substr(0, slash);
}

// A square picture's RGB pixels at size x size, each taking the nearest pixel of the picture.
static std::vector<uint8_t> resizedRgb(const std::vector<uint8_t>& rgb, int32_t side, int32_t size) {
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(size) * size * 3);
    for (int32_t y = 0; y < size; ++y) {
        for (int32_t x = 0; x < size; ++x) {
            const uint8_t* pixel = &rgb[(static_cast<size_t>(y * side / size) * side + x * side / size) * 3];
            out.insert(out.end(), pixel, pixel + 3);
        }
    }
    return out;
}

// The icon as SVG: one rectangle per run of same-coloured pixels along a row, on a grid of the
// picture's own pixels, so that every size draws the same sharp squares.
static std::string iconSvg(const Sheet& sheet, const std::vector<uint8_t>& rgb) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\" "
                  "shape-rendering=\"crispEdges\">\n",
                  sheet.width * 8, sheet.height * 8, sheet.width, sheet.height);
    std::string svg = text;
    for (int32_t y = 0; y < sheet.height; ++y) {
        int32_t x = 0;
        while (x < sheet.width) {
            const uint8_t* colour = &rgb[(static_cast<size_t>(y) * sheet.width + x) * 3];
            int32_t run = 1;
            while (x + run < sheet.width &&
                   std::memcmp(colour, &rgb[(static_cast<size_t>(y) * sheet.width + x + run) * 3], 3) == 0) {
                ++run;
            }
            std::snprintf(text, sizeof text, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"1\" fill=\"#%02x%02x%02x\"/>\n", x,
                          y, run, colour[0], colour[1], colour[2]);
            svg += text;
            x += run;
        }
    }
    return svg + "</svg>\n";
}

// Writes the icon at every size of the table and as SVG; the icon must be square.
static bool writeIconSizes(const std::string& out, const Sheet& sheet) {
    if (sheet.width != sheet.height) {
        std::fprintf(stderr, "eggrun-assets: the icon is %dx%d: it must be square\n", sheet.width, sheet.height);
        return false;
    }
    std::vector<uint8_t> rgb = sheetRgb(sheet);
    for (const IconSize& icon : ICON_SIZES) {
        if (!writeFile(joined(out, icon.path), encodePng(icon.size, icon.size, resizedRgb(rgb, sheet.width, icon.size)))) {
            return false;
        }
    }
    std::string svg = iconSvg(sheet, rgb);
    return writeFile(joined(out, SCALABLE_ICON_FILE), std::vector<uint8_t>(svg.begin(), svg.end()));
}

// Runs the list of sources in its order: colours and fonts first, then the sheets (a sheet may
// paste from those before it), the sounds, and last the contact sheet.
static bool buildAll(const std::string& source, const std::string& out) {
    SourceFile list;
    if (!loadSource(joined(source, LIST_FILE), list)) return false;
    SourceLine line;
    while (nextCommand(list, line)) {
        if (line.tokens.size() != 2) return sourceError(line, "expected: KIND FILE");
        const std::string& kind = line.tokens[0].text;
        std::string path = joined(source, line.tokens[1].text);
        if (kind == "colours") {
            if (!loadColours(path)) return false;
        } else if (kind == "font") {
            if (!loadFonts(path)) return false;
        } else if (kind == "sheet") {
            if (!buildSheet(path)) return false;
            const Sheet& sheet = sheets.back();
            if (!writeFile(joined(out, "graphics/" + sheet.name + ".bmp"), encodeBmp(sheet))) return false;
        } else if (kind == "icon") {
            // The window's icon, which the game loads as a BMP, and the same for the menus.
            if (!buildSheet(path)) return false;
            const Sheet& sheet = sheets.back();
            if (!writeFile(joined(out, "graphics/" + sheet.name + ".bmp"), encodeBmp(sheet))) return false;
            if (!writeFile(joined(out, MENU_ICON_FILE), encodePng(sheet.width, sheet.height, sheetRgb(sheet)))) return false;
            if (!writeIconSizes(out, sheet)) return false;
        } else if (kind == "sound") {
            Sound sound;
            if (!buildSound(path, sound)) return false;
            if (!writeFile(joined(out, "sound/" + sound.name + ".wav"), encodeWav(sound))) return false;
        } else if (kind == "contact") {
            int32_t width = 0, height = 0;
            std::vector<uint8_t> rgb;
            if (!buildContactSheet(path, width, height, rgb)) return false;
            if (!writeFile(joined(out, CONTACT_FILE), encodePng(width, height, rgb))) return false;
        } else {
            return sourceError(line, "unknown kind '" + kind + "' (colours, font, sheet, icon, sound, contact)");
        }
    }
    return true;
}

int main(int argc, char** argv) {
    std::string source = "art";
    std::string out;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--png") == 0 && argc == 4 && i == 1) {
            return convertScreenshot(argv[2], argv[3], 2) ? 0 : 1;
        }
        if ((std::strcmp(argv[i], "--source") == 0 || std::strcmp(argv[i], "--out") == 0) && i + 1 < argc) {
            (argv[i][2] == 's' ? source : out) = argv[i + 1];
            ++i;
            continue;
        }
        std::fprintf(stderr, "eggrun-assets: unknown or incomplete option '%s'\n%s", argv[i], USAGE);
        return 2;
    }
    if (out.empty()) out = parentOf(source);
    return buildAll(source, out) ? 0 : 1;
}
