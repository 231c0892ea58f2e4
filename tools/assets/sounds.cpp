// Sound recipes: tones, pitched noise and clap textures mixed on one timeline, then faded at
// both ends and turned into 16-bit samples. Only + - * / and floor are used on the samples'
// way, so every machine writes the same bytes.
#include <cmath>
#include <cstdio>

#include "tools/assets/art.h"

static const double PI = 3.14159265358979323846;
static const double LN2 = 0.69314718055994530942;
static const double A4_HZ = 440.0;
static const int32_t A4_NOTE = 69;
static const double DEFAULT_FADE = 0.004;  // seconds of fade at each end: no click
static const double MAX_PEAK = 0.95;       // a recipe louder than this is refused
static const double MAX_LENGTH = 10.0;
static const double SAMPLE_SCALE = 32767.0;

// e to the x from a short series; exact doubling with ldexp does the rest.
static double expOf(double x) {
    double k = std::floor(x / LN2 + 0.5);
    double r = x - k * LN2;
    double term = 1.0, sum = 1.0;
    for (int32_t n = 1; n < 18; ++n) {
        term *= r / n;
        sum += term;
    }
    return std::ldexp(sum, static_cast<int>(k));
}

// Natural logarithm of x > 0: split off the power of two, then the atanh series.
static double logOf(double x) {
    int exponent = 0;
    double m = std::frexp(x, &exponent);
    double s = (m - 1.0) / (m + 1.0);
    double s2 = s * s, term = s, sum = 0.0;
    for (int32_t n = 1; n < 61; n += 2) {
        sum += term / n;
        term *= s2;
    }
    return 2.0 * sum + exponent * LN2;
}

// Sine of a phase given in turns.
static double sineOfTurns(double turns) {
    double f = turns - std::floor(turns);
    double sign = 1.0;
    if (f >= 0.5) {
        f -= 0.5;
        sign = -1.0;
    }
    if (f > 0.25) f = 0.5 - f;
    double x = 2.0 * PI * f;
    double x2 = x * x, term = x, sum = x;
    for (int32_t n = 3; n < 22; n += 2) {
        term *= -x2 / ((n - 1) * n);
        sum += term;
    }
    return sign * sum;
}

// The generator's own noise source: xorshift, a fixed seed per recipe line.
static uint32_t nextRandom(uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}
static double randomUnit(uint32_t& state) { return (nextRandom(state) >> 8) / 16777216.0; }

enum Wave { WAVE_SINE, WAVE_SQUARE, WAVE_TRIANGLE, WAVE_SAW, WAVE_NOISE };

// One line of a recipe, with every option at its default.
struct Voice {
    double at = 0.0, length = 0.0;
    Wave wave = WAVE_SQUARE;
    double from = 440.0, to = 440.0;
    int32_t exponential = 0;
    double volume = 0.3, attack = 0.002, release = 0.01, decay = 0.0, duty = 0.5;
    double vibratoRate = 0.0, vibratoDepth = 0.0;
    double lowpass = 0.0, highpass = 0.0;
    uint32_t seed = 1;
    int32_t count = 0;    // claps only
    double size = 0.03;   // claps only: seconds per clap
};

// A note name (C4, F#5, Bb3) or a plain number, in hertz.
static bool parsePitch(const std::string& text, double& hertz) {
    if (parseReal(text, hertz)) return hertz > 0.0;
    static const int32_t SEMITONES[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (text.size() < 2 || text[0] < 'A' || text[0] > 'G') return false;
    int32_t note = SEMITONES[text[0] - 'A'];
    size_t i = 1;
    if (text[i] == '#') {
        ++note;
        ++i;
    } else if (text[i] == 'b') {
        --note;
        ++i;
    }
    int32_t octave = 0;
    if (!parseInt(text.substr(i), octave) || octave < 0 || octave > 9) return false;
    int32_t number = 12 * (octave + 1) + note;
    hertz = A4_HZ * expOf((number - A4_NOTE) / 12.0 * LN2);
    return true;
}

static bool parseVoice(const SourceLine& line, Voice& voice) {
    const std::string& kind = line.tokens[0].text;
    if (kind == "noise") voice.wave = WAVE_NOISE;
    for (size_t i = 1; i < line.tokens.size(); ++i) {
        std::string key, value;
        if (!splitOption(line.tokens[i].text, key, value)) {
            return sourceError(line, "expected key=value, found '" + line.tokens[i].text + "'");
        }
        double number = 0.0;
        int32_t isNumber = parseReal(value, number) ? 1 : 0;
        if (key == "wave") {
            if (value == "sine") voice.wave = WAVE_SINE;
            else if (value == "square") voice.wave = WAVE_SQUARE;
            else if (value == "triangle") voice.wave = WAVE_TRIANGLE;
            else if (value == "saw") voice.wave = WAVE_SAW;
            else if (value == "noise") voice.wave = WAVE_NOISE;
            else return sourceError(line, "wave is sine, square, triangle, saw or noise");
        } else if (key == "pitch" || key == "from" || key == "to") {
            double hertz = 0.0;
            if (!parsePitch(value, hertz)) return sourceError(line, "'" + value + "' is no pitch (hertz or a note like C#5)");
            if (key != "to") voice.from = hertz;
            if (key != "from") voice.to = hertz;
        } else if (key == "sweep") {
            if (value != "lin" && value != "exp") return sourceError(line, "sweep is lin or exp");
            voice.exponential = value == "exp" ? 1 : 0;
        } else if (key == "seed") {
            int32_t seed = 0;
            if (!parseInt(value, seed) || seed <= 0) return sourceError(line, "seed is a whole number above 0");
            voice.seed = static_cast<uint32_t>(seed);
        } else if (key == "count") {
            if (!parseInt(value, voice.count) || voice.count < 1 || voice.count > 1000) {
                return sourceError(line, "count is 1 to 1000");
            }
        } else if (!isNumber || number < 0.0) {
            return sourceError(line, "option '" + key + "' needs a number of 0 or more");
        } else if (key == "at") {
            voice.at = number;
        } else if (key == "for") {
            voice.length = number;
        } else if (key == "vol") {
            voice.volume = number;
        } else if (key == "attack") {
            voice.attack = number;
        } else if (key == "release") {
            voice.release = number;
        } else if (key == "decay") {
            voice.decay = number;
        } else if (key == "duty") {
            voice.duty = number;
        } else if (key == "vib") {
            voice.vibratoRate = number;
        } else if (key == "vibdepth") {
            voice.vibratoDepth = number;
        } else if (key == "lowpass") {
            voice.lowpass = number;
        } else if (key == "highpass") {
            voice.highpass = number;
        } else if (key == "size") {
            voice.size = number;
        } else {
            return sourceError(line, "unknown option '" + key + "'");
        }
    }
    if (voice.length <= 0.0) return sourceError(line, "for= (the length in seconds) is missing");
    if (kind == "claps" && voice.count == 0) return sourceError(line, "claps need count=");
    return true;
}

// One-pole filters, run in place over a stretch of samples.
static double filterCoefficient(double cutoff) { return 1.0 - expOf(-2.0 * PI * cutoff / SOUND_RATE); }

static void filterStretch(std::vector<double>& stretch, const Voice& voice) {
    if (voice.lowpass > 0.0) {
        double a = filterCoefficient(voice.lowpass), y = 0.0;
        for (double& v : stretch) {
            y += a * (v - y);
            v = y;
        }
    }
    if (voice.highpass > 0.0) {
        double a = filterCoefficient(voice.highpass), y = 0.0;
        for (double& v : stretch) {
            y += a * (v - y);
            v -= y;
        }
    }
}

// A tone or pitched noise: the wave along its pitch path, shaped by attack, decay and release.
static std::vector<double> renderVoice(const Voice& voice) {
    int32_t count = static_cast<int32_t>(voice.length * SOUND_RATE);
    std::vector<double> stretch(static_cast<size_t>(count), 0.0);
    uint32_t state = voice.seed;
    double phase = 0.0, held = randomUnit(state) * 2.0 - 1.0;
    double ratio = voice.exponential ? logOf(voice.to / voice.from) : 0.0;
    for (int32_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / SOUND_RATE;
        double along = static_cast<double>(i) / count;
        double hertz = voice.exponential ? voice.from * expOf(ratio * along)
                                         : voice.from + (voice.to - voice.from) * along;
        if (voice.vibratoRate > 0.0) hertz *= 1.0 + voice.vibratoDepth * sineOfTurns(voice.vibratoRate * t);
        double f = phase - std::floor(phase);
        double v = 0.0;
        switch (voice.wave) {
        case WAVE_SINE: v = sineOfTurns(phase); break;
        case WAVE_SQUARE: v = f < voice.duty ? 1.0 : -1.0; break;
        case WAVE_TRIANGLE: v = 1.0 - 4.0 * std::fabs(f - 0.5); break;
        case WAVE_SAW: v = 2.0 * f - 1.0; break;
        case WAVE_NOISE: v = held; break;
        }
        double next = phase + hertz / SOUND_RATE;
        // Pitched noise draws a new level each time its phase passes a whole turn.
        if (voice.wave == WAVE_NOISE && std::floor(next) != std::floor(phase)) held = randomUnit(state) * 2.0 - 1.0;
        phase = next;
        double envelope = voice.volume;
        if (voice.attack > 0.0 && t < voice.attack) envelope *= t / voice.attack;
        double left = voice.length - t;
        if (voice.release > 0.0 && left < voice.release) envelope *= left / voice.release;
        if (voice.decay > 0.0) envelope *= expOf(-t / voice.decay);
        stretch[static_cast<size_t>(i)] = v * envelope;
    }
    filterStretch(stretch, voice);
    return stretch;
}

// Claps: short noise bursts at random places inside the stretch, wrapping round its end so
// that the stretch loops without a seam.
static std::vector<double> renderClaps(const Voice& voice) {
    int32_t count = static_cast<int32_t>(voice.length * SOUND_RATE);
    std::vector<double> stretch(static_cast<size_t>(count), 0.0);
    uint32_t state = voice.seed;
    int32_t clapLength = static_cast<int32_t>(voice.size * SOUND_RATE);
    for (int32_t clap = 0; clap < voice.count; ++clap) {
        int32_t start = static_cast<int32_t>(randomUnit(state) * count);
        double loudness = voice.volume * (0.5 + 0.5 * randomUnit(state));
        Voice burst = voice;
        burst.lowpass = voice.lowpass * (0.7 + 0.6 * randomUnit(state));  // every hand sounds a bit different
        std::vector<double> noise(static_cast<size_t>(clapLength), 0.0);
        for (int32_t i = 0; i < clapLength; ++i) {
            double t = static_cast<double>(i) / SOUND_RATE;
            double envelope = loudness * expOf(-t / (voice.size / 4.0));
            if (i < SOUND_RATE / 1000) envelope *= static_cast<double>(i) / (SOUND_RATE / 1000);
            noise[static_cast<size_t>(i)] = (randomUnit(state) * 2.0 - 1.0) * envelope;
        }
        filterStretch(noise, burst);
        for (int32_t i = 0; i < clapLength; ++i) {
            stretch[static_cast<size_t>((start + i) % count)] += noise[static_cast<size_t>(i)];
        }
    }
    return stretch;
}

// Commands of a sound recipe:
//   sound NAME              (first)
//   length SECONDS          (the whole sample; voices past it are cut)
//   fade SECONDS            (fade at both ends, default 4 ms)
//   tone key=value...       (at= for= wave= pitch=|from= to= sweep= vol= attack= release= decay=
//                            duty= vib= vibdepth= lowpass= highpass=)
//   noise key=value...      (a tone whose wave is noise; pitch= sets how often it changes)
//   claps key=value...      (at= for= count= size= vol= seed= lowpass= highpass=)
bool buildSound(const std::string& path, Sound& sound) {
    SourceFile file;
    if (!loadSource(path, file)) return false;
    SourceLine line;
    std::vector<double> mix;
    double fade = DEFAULT_FADE;
    int32_t started = 0;
    while (nextCommand(file, line)) {
        const std::string& command = line.tokens[0].text;
        if (!started) {
            if (command != "sound" || line.tokens.size() != 2) return sourceError(line, "a recipe starts with: sound NAME");
            sound.name = line.tokens[1].text;
            started = 1;
        } else if (command == "length") {
            double seconds = 0.0;
            if (line.tokens.size() != 2 || !realWord(line, 1, seconds)) return sourceError(line, "expected: length SECONDS");
            if (seconds <= 0.0 || seconds > MAX_LENGTH) return sourceError(line, "a sound lasts up to 10 seconds");
            mix.assign(static_cast<size_t>(seconds * SOUND_RATE), 0.0);
        } else if (command == "fade") {
            if (line.tokens.size() != 2 || !realWord(line, 1, fade) || fade < 0.0) {
                return sourceError(line, "expected: fade SECONDS");
            }
        } else if (command == "tone" || command == "noise" || command == "claps") {
            if (mix.empty()) return sourceError(line, "give the length before the first voice");
            Voice voice;
            if (!parseVoice(line, voice)) return false;
            std::vector<double> stretch = command == "claps" ? renderClaps(voice) : renderVoice(voice);
            size_t first = static_cast<size_t>(voice.at * SOUND_RATE);
            for (size_t i = 0; i < stretch.size() && first + i < mix.size(); ++i) mix[first + i] += stretch[i];
        } else {
            return sourceError(line, "unknown command '" + command + "' (length, fade, tone, noise, claps)");
        }
    }
    if (!started || mix.empty()) {
        SourceLine at = {path, 1, {}};
        return sourceError(at, "a recipe needs a sound line, a length and a voice");
    }
    int32_t count = static_cast<int32_t>(mix.size());
    int32_t fadeLength = static_cast<int32_t>(fade * SOUND_RATE);
    double peak = 0.0;
    sound.samples.assign(mix.size(), 0);
    for (int32_t i = 0; i < count; ++i) {
        double v = mix[static_cast<size_t>(i)];
        // The very first and last samples are silent, whatever the fade.
        int32_t edge = i < count - 1 - i ? i : count - 1 - i;
        if (edge < fadeLength) v *= static_cast<double>(edge) / fadeLength;
        if (fadeLength == 0 && edge == 0) v = 0.0;
        if (std::fabs(v) > peak) peak = std::fabs(v);
        sound.samples[static_cast<size_t>(i)] = static_cast<int16_t>(std::floor(v * SAMPLE_SCALE + 0.5));
    }
    if (peak > MAX_PEAK) {
        std::fprintf(stderr, "%s: the mix peaks at %.3f of full scale; turn the voices down below %.2f\n",
                     path.c_str(), peak, MAX_PEAK);
        return false;
    }
    return true;
}
