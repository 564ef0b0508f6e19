// Builds the program's sound scheme "Basic.qsn": short sounds made here
// from sine tones (a rising pair of notes for what opens or starts, a
// falling pair for what closes, one soft note for the smaller actions, a
// click for the keys), each a 16-bit mono PCM wave at 22,050 Hz, packed with
// zlib into the scheme's "SOUND" elements ("EVENT": the event's internal
// name; "WAVE": the packed wave) behind the scheme files' magic number.
//
//   make-sound-scheme out.qsn

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/sound/SoundEvents.h"
#include "foundation/system/DataPlugin.h"

namespace {

constexpr int Rate = 22050;
constexpr double Pi = 3.14159265358979323846;

// A note: its frequency (0: a click of noise), when it starts and how long
// it lasts in milliseconds, and its loudness (0..1).
struct TNote {
    double Frequency;
    int Start;
    int Length;
    double Loudness;
};

struct TSound {
    const char* Event;
    std::vector<TNote> Notes;
};

// Notes of the scale the sounds are made of (Hz).
constexpr double C5 = 523.25, E5 = 659.25, G5 = 783.99, A5 = 880.0, C6 = 1046.5, E6 = 1318.5, G4 = 392.0;

const std::vector<TSound>& Sounds() {
    static const std::vector<TSound> sounds = {
        {"START", {{C5, 0, 160, 0.5}, {E5, 110, 160, 0.5}, {G5, 220, 260, 0.5}}},
        {"EXIT", {{G5, 0, 160, 0.5}, {E5, 110, 160, 0.5}, {C5, 220, 260, 0.5}}},
        {"NEWDOC", {{E5, 0, 90, 0.4}, {A5, 70, 140, 0.4}}},
        {"OPENDOC", {{C5, 0, 90, 0.4}, {G5, 70, 140, 0.4}}},
        {"CLOSEDOC", {{G5, 0, 90, 0.4}, {C5, 70, 140, 0.4}}},
        {"SAVEDOC", {{A5, 0, 70, 0.4}, {E6, 50, 120, 0.35}}},
        {"AUTOSAVE", {{E6, 0, 60, 0.2}}},
        {"PRINTDOC", {{C5, 0, 60, 0.35}, {C5, 90, 60, 0.35}, {G5, 180, 120, 0.35}}},
        {"STATISTICS", {{E5, 0, 70, 0.35}, {G5, 60, 110, 0.35}}},
        {"MISSPELLEDWORD", {{G4, 0, 120, 0.3}}},
        {"ZARIZARAZ", {{C6, 0, 50, 0.2}}},
        {"AUTOCORRECT", {{A5, 0, 40, 0.25}, {C6, 35, 70, 0.25}}},
        {"DELETE", {{G4, 0, 50, 0.3}}},
        {"CUT", {{E5, 0, 40, 0.3}, {C5, 35, 60, 0.3}}},
        {"COPY", {{G5, 0, 50, 0.3}}},
        {"PASTE", {{C5, 0, 40, 0.3}, {E5, 35, 60, 0.3}}},
        {"CLIPPYBANK_APPEND", {{G5, 0, 40, 0.3}, {C6, 35, 60, 0.3}}},
        {"CLIPPYBANK_CUT", {{C6, 0, 40, 0.3}, {G5, 35, 60, 0.3}}},
        {"CLIPPYBANK_CLEAR", {{C6, 0, 50, 0.3}, {G5, 40, 50, 0.3}, {C5, 80, 80, 0.3}}},
        {"CLIPPYBANK_PASTE", {{G5, 0, 40, 0.3}, {E6, 35, 60, 0.3}}},
        {"UNDO", {{A5, 0, 50, 0.3}, {E5, 40, 70, 0.3}}},
        {"REDO", {{E5, 0, 50, 0.3}, {A5, 40, 70, 0.3}}},
        {"DATETIME", {{C6, 0, 60, 0.25}, {G5, 50, 80, 0.25}}},
        {"TEXTFOUND", {{E6, 0, 60, 0.2}}},
        {"WRITINGTARGET", {{C5, 0, 120, 0.45}, {E5, 100, 120, 0.45}, {G5, 200, 120, 0.45}, {C6, 300, 300, 0.45}}},
        {"STARTDRAG", {{G5, 0, 40, 0.2}}},
        {"DRAGDROP", {{C5, 0, 50, 0.25}}},
        {"TYPE_DEFAULTKEY", {{0, 0, 12, 0.25}}},
        {"TYPE_SPACE", {{0, 0, 16, 0.2}}},
        {"TYPE_BREAK", {{0, 0, 20, 0.3}, {G4, 0, 60, 0.15}}},
    };
    return sounds;
}

void PutLe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The notes laid over each other; each fades in over 3 ms and dies away.
std::string Wave(const std::vector<TNote>& notes) {
    int end = 0;
    for (const TNote& n : notes) end = std::max(end, n.Start + n.Length);
    std::vector<double> mix(static_cast<std::size_t>(end) * Rate / 1000 + 1, 0.0);
    std::uint32_t noise = 12345;
    for (const TNote& n : notes) {
        const int first = n.Start * Rate / 1000;
        const int count = n.Length * Rate / 1000;
        for (int k = 0; k < count && first + k < static_cast<int>(mix.size()); ++k) {
            const double t = static_cast<double>(k) / Rate;
            const double attack = std::min(1.0, t / 0.003);
            const double decay = std::exp(-5.0 * k / count);
            double sample;
            if (n.Frequency > 0) {
                sample = std::sin(2 * Pi * n.Frequency * t) + 0.25 * std::sin(4 * Pi * n.Frequency * t);
            } else {
                noise = noise * 1103515245u + 12345u;
                sample = static_cast<double>((noise >> 16) & 0x7FFF) / 16384.0 - 1.0;
            }
            mix[static_cast<std::size_t>(first + k)] += n.Loudness * attack * decay * sample;
        }
    }
    std::string data;
    for (const double s : mix) {
        const double clipped = std::max(-1.0, std::min(1.0, s));
        PutLe(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(clipped * 32000))), 2);
    }
    std::string wave = "RIFF";
    PutLe(wave, static_cast<std::uint32_t>(36 + data.size()), 4);
    wave += "WAVEfmt ";
    PutLe(wave, 16, 4);
    PutLe(wave, 1, 2);         // PCM
    PutLe(wave, 1, 2);         // mono
    PutLe(wave, Rate, 4);
    PutLe(wave, Rate * 2, 4);  // bytes a second
    PutLe(wave, 2, 2);         // block
    PutLe(wave, 16, 2);        // bits
    wave += "data";
    PutLe(wave, static_cast<std::uint32_t>(data.size()), 4);
    return wave + data;
}

std::string Packed(const std::string& bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                  static_cast<uLong>(bytes.size()), 9) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

// One element of the container: its size, type 1, the name's length, the
// name and the data.
std::string Element(const std::string& name, const std::string& data) {
    std::string out;
    PutLe(out, static_cast<std::uint32_t>(2 + name.size() + data.size()), 4);
    out += '\x01';
    out += static_cast<char>(name.size());
    return out + name + data;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s out.qsn\n", argv[0]);
        return 2;
    }
    std::string file;
    PutLe(file, SoundSchemeMagic, 4);
    for (const TSound& sound : Sounds()) {
        if (FindEventId(sound.Event) < 0) {
            std::fprintf(stderr, "make-sound-scheme: no event %s\n", sound.Event);
            return 1;
        }
        const std::string wave = Packed(Wave(sound.Notes));
        if (wave.empty()) {
            std::fprintf(stderr, "make-sound-scheme: cannot pack %s\n", sound.Event);
            return 1;
        }
        file += Element("SOUND", Element("EVENT", sound.Event) + Element("WAVE", wave));
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    if (!out) {
        std::fprintf(stderr, "make-sound-scheme: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
