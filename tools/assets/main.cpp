// eggrun-assets: draws every picture sheet and makes every sound sample of the game from the
// text sources under art/, and writes graphics/*.bmp, sound/*.wav, docs/contact-sheet.png and
// the icon's pictures for the desktop's menus and the web page.
#include <cstdio>
#include <cstring>

#include "tools/assets/art.h"

static const char* USAGE =
    "usage: eggrun-assets [--source DIR] [--out DIR]\n"
    "  --source DIR  the folder of text sources, holding assets.txt (default: art)\n"
    "  --out DIR     where graphics/, sound/, docs/contact-sheet.png, desktop/eggrun.png and\n"
    "                web/icon-*.png go\n"
    "                (default: the folder that holds the source folder)\n"
    "       eggrun-assets --png SCREEN.bmp OUT.png\n"
    "  turns a screen saved by eggrun-sim --shot into a PNG at twice its size\n";

static const char* LIST_FILE = "assets.txt";
static const char* CONTACT_FILE = "docs/contact-sheet.png";
// The icon's picture for the desktop's menus, beside the desktop entry.
static const char* MENU_ICON_FILE = "desktop/eggrun.png";

// The icon enlarged by whole factors for the web page's manifest, which asks for these sizes.
struct PageIcon {
    const char* path;
    int32_t size;
};

static const PageIcon PAGE_ICONS[] = {
    {"web/icon-192.png", 192},
    {"web/icon-512.png", 512},
};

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

// A picture's RGB pixels, each made scale x scale.
static std::vector<uint8_t> enlargedRgb(const std::vector<uint8_t>& rgb, int32_t width, int32_t height, int32_t scale) {
    std::vector<uint8_t> out;
    out.reserve(rgb.size() * scale * scale);
    for (int32_t y = 0; y < height * scale; ++y) {
        for (int32_t x = 0; x < width * scale; ++x) {
            const uint8_t* pixel = &rgb[(static_cast<size_t>(y / scale) * width + x / scale) * 3];
            out.insert(out.end(), pixel, pixel + 3);
        }
    }
    return out;
}

// Writes the page's icons; an icon whose size is no whole multiple of the sheet's is refused.
static bool writePageIcons(const std::string& out, const Sheet& sheet) {
    std::vector<uint8_t> rgb = sheetRgb(sheet);
    for (const PageIcon& icon : PAGE_ICONS) {
        int32_t scale = icon.size / sheet.width;
        if (sheet.width != sheet.height || icon.size % sheet.width != 0) {
            std::fprintf(stderr, "eggrun-assets: the icon is %dx%d: %s needs a square that divides %d\n", sheet.width,
                         sheet.height, icon.path, icon.size);
            return false;
        }
        if (!writeFile(joined(out, icon.path), encodePng(icon.size, icon.size, enlargedRgb(rgb, sheet.width, sheet.height, scale)))) {
            return false;
        }
    }
    return true;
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
            if (!writePageIcons(out, sheet)) return false;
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
