// "goal.WAV": the finish fanfare, a brass-like rising arpeggio into a held
// C major chord with a cymbal, synthesised here as 16-bit mono PCM.

#include "datafiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace data {

namespace {

constexpr int kSampleRateHz = 44100;
constexpr double kLengthSeconds = 2.6;
constexpr double kPeak = 0.85;  // of full scale
constexpr int kHarmonics = 12;

double frequencyOf(int midiKey) { return 440.0 * std::pow(2.0, (midiKey - 69) / 12.0); }

// The first `harmonics` harmonics at `phase` (radians), the nth at 1/n of
// the fundamental's level times (1.2 × brightness)^(n − 1). Each sin(nφ)
// comes from the two before it, sin((n + 1)φ) = 2 cos φ sin(nφ) − sin((n − 1)φ):
// one library call a sample rather than one a harmonic, which made the
// fanfare most of the data maker's time. sincos() gives both to the bit as
// sin() and cos() do, in the time of one.
double harmonicSum(double phase, double brightness, int harmonics)
{
    double sine = 0.0, cosine = 0.0;
    ::sincos(phase, &sine, &cosine);
    const double twiceCos = 2 * cosine;
    double previous = 0.0;  // sin(0 φ)
    double current = sine;  // sin(1 φ)
    double amplitude = 1.0;
    double sum = 0.0;
    for (int n = 1; n <= harmonics; ++n) {
        sum += amplitude / n * current;
        amplitude *= brightness * 1.2;
        const double next = twiceCos * current - previous;
        previous = current;
        current = next;
    }
    return sum;
}

// One brass note added into `out`: additive harmonics that grow brighter as
// the note swells, a little vibrato on long notes, and a second slightly
// detuned voice for an ensemble sound.
void addBrass(std::vector<double>& out, int key, double startSeconds, double holdSeconds, double level)
{
    constexpr double kAttack = 0.025;  // seconds
    constexpr double kRelease = 0.18;  // seconds
    constexpr double kVibratoHz = 5.5;
    constexpr double kVibratoDepth = 0.004;  // of the frequency
    constexpr double kDetune = 1.003;

    const double base = frequencyOf(key);
    int harmonics = 0;  // those below the Nyquist frequency
    while (harmonics < kHarmonics && base * (harmonics + 1) < kSampleRateHz / 2.0)
        ++harmonics;
    const int first = static_cast<int>(startSeconds * kSampleRateHz);
    const int count = static_cast<int>((holdSeconds + kRelease) * kSampleRateHz);
    double phase = 0.0;
    double phase2 = 0.0;
    for (int i = 0; i < count && first + i < static_cast<int>(out.size()); ++i) {
        const double t = static_cast<double>(i) / kSampleRateHz;
        double envelope;
        if (t < kAttack)
            envelope = t / kAttack * 1.15;  // a bite at the start
        else if (t < kAttack + 0.06)
            envelope = 1.15 - 0.25 * (t - kAttack) / 0.06;  // settles
        else
            envelope = 0.9;
        if (t > holdSeconds)
            envelope *= std::max(0.0, 1.0 - (t - holdSeconds) / kRelease);

        const double vibrato = t > 0.3 ? 1.0 + kVibratoDepth * std::sin(2 * std::numbers::pi * kVibratoHz * t) : 1.0;
        phase += 2 * std::numbers::pi * base * vibrato / kSampleRateHz;
        phase2 += 2 * std::numbers::pi * base * kDetune * vibrato / kSampleRateHz;
        const double brightness = 0.45 + 0.35 * std::min(envelope, 1.0);
        const double sample
            = harmonicSum(phase, brightness, harmonics) + 0.5 * harmonicSum(phase2, brightness, harmonics);
        out[first + i] += level * envelope * sample;
    }
}

// A crash cymbal: high-passed noise with a long decay.
void addCymbal(std::vector<double>& out, double startSeconds, double level)
{
    constexpr double kDecaySeconds = 0.5;
    std::mt19937 noise(2006);
    std::uniform_real_distribution<double> white(-1.0, 1.0);
    const int first = static_cast<int>(startSeconds * kSampleRateHz);
    double previous = 0.0;
    for (int i = first; i < static_cast<int>(out.size()); ++i) {
        const double t = static_cast<double>(i - first) / kSampleRateHz;
        const double value = white(noise);
        out[i] += level * std::exp(-t / kDecaySeconds) * (value - previous);
        previous = value;
    }
}

void appendLittleEndian(QByteArray& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

bool writeGoalSound(const QString& path)
{
    std::vector<double> mix(static_cast<std::size_t>(kLengthSeconds * kSampleRateHz), 0.0);
    // G4 C5 E5 G5 - E5 | C major held: "ta-ta-ta-taa ta taaaa".
    struct Note {
        int key;
        double start;  // seconds
        double hold;   // seconds
    };
    const Note arpeggio[] = {{67, 0.00, 0.11}, {72, 0.14, 0.11}, {76, 0.28, 0.11}, {79, 0.42, 0.24}, {76, 0.72, 0.11}};
    for (const Note& note : arpeggio)
        addBrass(mix, note.key, note.start, note.hold, 1.0);
    constexpr double kChordStart = 0.88;  // seconds
    constexpr double kChordHold = 1.3;    // seconds
    for (int key : {60, 64, 67, 72, 79})
        addBrass(mix, key, kChordStart, kChordHold, 0.6);
    addBrass(mix, 48, kChordStart, kChordHold, 0.5);  // the low C underneath
    addCymbal(mix, kChordStart, 0.25);

    const double loudest = std::max(1e-9, std::abs(*std::max_element(mix.begin(), mix.end(), [](double a, double b) {
                                        return std::abs(a) < std::abs(b);
                                    })));
    QByteArray pcm;
    pcm.reserve(static_cast<qsizetype>(mix.size() * 2));
    for (double value : mix) {
        const auto sample = static_cast<std::int16_t>(std::lround(value / loudest * kPeak * 32767));
        appendLittleEndian(pcm, static_cast<std::uint16_t>(sample), 2);
    }

    constexpr int kChannels = 1;
    constexpr int kBytesPerSample = 2;
    QByteArray wave("RIFF");
    appendLittleEndian(wave, static_cast<std::uint32_t>(36 + pcm.size()), 4);
    wave.append("WAVEfmt ");
    appendLittleEndian(wave, 16, 4);  // format chunk size
    appendLittleEndian(wave, 1, 2);   // PCM
    appendLittleEndian(wave, kChannels, 2);
    appendLittleEndian(wave, kSampleRateHz, 4);
    appendLittleEndian(wave, kSampleRateHz * kChannels * kBytesPerSample, 4);
    appendLittleEndian(wave, kChannels * kBytesPerSample, 2);
    appendLittleEndian(wave, 8 * kBytesPerSample, 2);
    wave.append("data");
    appendLittleEndian(wave, static_cast<std::uint32_t>(pcm.size()), 4);
    wave.append(pcm);

    return writeWholeFile(path, wave);
}

}  // namespace data
