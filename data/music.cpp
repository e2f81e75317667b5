// The two pieces of the game, composed here as note lists: "oto1.mid", light
// and bouncy, while the reels spin; "oto2.mid", fast and driving, for the race.
// General MIDI programs; drums on channel 10.

#include "datafiles.h"
#include "midifile.h"

#include <QString>
#include <QStringList>
#include <initializer_list>

namespace data {

namespace {

// Builds two pieces in memory as MidiFile songs and writes each to a path. Both builders work
// alike: they add the tracks, set up each channel's program and level, then lay sections end to
// end by absolute tick. Melody text goes through addMelody and keyOf to become notes; chord text
// goes through chordSpans and chordOf to become spans, from which the accompaniment is worked out.
// Drums are generated from bar and eighth counts. Nothing ties these layers together but the
// shared start tick, so a section's melody, chords and drums must cover the same number of bars.
constexpr int kQuarter = MidiFile::kTicksPerQuarter;  // ticks
constexpr int kEighth = kQuarter / 2;                 // ticks
constexpr int kSixteenth = kQuarter / 4;              // ticks
constexpr int kBar = 4 * kQuarter;                    // ticks, 4/4

// General MIDI programs (0-based) and drum keys.
enum Program {
    kGlockenspiel = 9,
    kMarimba = 12,
    kElectricPiano = 4,
    kAcousticBass = 32,
    kPickedBass = 34,
    kStrings = 48,
    kBrassSection = 61,
    kFlute = 73,
    kSquareLead = 80,
    kDrumKit = -1,  // the drum channel's own: no program change
};
enum Drum {
    kKick = 36,
    kSnare = 38,
    kClosedHat = 42,
    kLowTom = 45,
    kOpenHat = 46,
    kMidTom = 47,
    kHighMidTom = 48,
    kCrash = 49,
    kHighTom = 50,
    kTambourine = 54,
};
constexpr int kVolume = 7;  // controller numbers
constexpr int kPan = 10;
constexpr int kAllSoundOff = 120;

// One instrument of a piece: its track and channel, program, level (0-127)
// and place from left (0) to right (127), the middle when not given.
struct Voice {
    int track;
    int channel;
    Program program;
    int volume;
    // A value below 0 means no pan was given; setUpVoices then sends no pan controller for the
    // channel.
    int pan = -1;
};

// The controllers go in at tick 0, the default of MidiFile::controller, so levels and places are
// set from the start of the piece.
void setUpVoices(MidiFile& song, std::initializer_list<Voice> voices)
{
    for (const Voice& voice : voices) {
        if (voice.program != kDrumKit)
            song.program(voice.track, voice.channel, voice.program);
        song.controller(voice.track, voice.channel, kVolume, voice.volume);
        if (voice.pan >= 0)
            song.controller(voice.track, voice.channel, kPan, voice.pan);
    }
}

// Silences every channel a beat after the final chord: the synthesizer counts
// a piece as playing until its last voice has died away, and a cymbal rings
// for seconds.
void endPiece(MidiFile& song, int track, int lastTick, std::initializer_list<int> channels)
{
    // The messages can all sit on one track because the channel number in each decides what is
    // silenced. With lastTick 61440 they fall at tick 61920.
    for (int channel : channels)
        song.controller(track, channel, kAllSoundOff, 0, lastTick + kQuarter);
}

// "C4" is middle C (60); "#" sharpens, "b" flattens.
int keyOf(const QString& name)
{
    // Indexed by letter, but counted from C, where the octave number changes: A is 9 and B is 11
    // above the C of the same octave.
    static const int semitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    // The name must begin with a letter from A to G, as the index is not checked. Rests have to be
    // filtered out before, as addMelody does.
    int key = semitones[name[0].toUpper().unicode() - 'A'];
    int i = 1;
    if (name[i] == QLatin1Char('#'))
        ++key, ++i;
    else if (name[i] == QLatin1Char('b'))
        --key, ++i;
    // The + 1 puts C4 at 60, since octave -1 starts at key 0. "G#5" gives 7 + 1 + 12 * 6 = 80.
    return key + 12 * (name.mid(i).toInt() + 1);
}

// A melody line: space-separated notes, each "NAME" or "NAME:n" lasting n
// eighths (1 without), "r" for a rest. Returns the tick after the last note.
int addMelody(MidiFile& song, int track, int channel, int startTick, const QString& line, int velocity,
              int transpose = 0)
{
    int tick = startTick;
    // Skipping empty parts lets the melody strings use double spaces to set bars apart for the
    // reader; they have no effect on timing.
    for (const QString& token : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = token.split(QLatin1Char(':'));
        // "C6:2" takes 2 * 240 = 480 ticks, of which the note sounds for 420; a plain eighth
        // sounds for 180 of its 240.
        const int length = (parts.size() > 1 ? parts[1].toInt() : 1) * kEighth;
        if (parts[0] != QLatin1String("r")) {
            // Slightly detached, so repeated notes are heard as such.
            song.note(track, channel, tick, length - kSixteenth / 2, keyOf(parts[0]) + transpose, velocity);
        }
        // The full written length is added, not the shortened one, so the gaps between notes never
        // shift the beat. A rest does only this.
        tick += length;
    }
    return tick;
}

struct Chord {
    int root;                // key in the octave above middle C
    std::vector<int> tones;  // semitones above the root
};

// "C", "Am", "G7", "E", "Dm" ...
Chord chordOf(const QString& symbol)
{
    QString rootName = symbol.left(1);
    QString quality = symbol.mid(1);
    // An accidental belongs to the root, so it moves over before the quality is compared: "Bb7"
    // becomes root "Bb" with quality "7", giving key 70 and tones 0, 4, 7, 10.
    if (quality.startsWith(QLatin1Char('#')) || quality.startsWith(QLatin1Char('b'))) {
        rootName += quality[0];
        quality = quality.mid(1);
    }
    // The major triad is the default: it stands for an empty quality and also for one not
    // recognised below.
    Chord chord{keyOf(rootName + QLatin1Char('4')), {0, 4, 7}};
    if (quality == QLatin1String("m"))
        chord.tones = {0, 3, 7};
    else if (quality == QLatin1String("7"))
        chord.tones = {0, 4, 7, 10};
    return chord;
}

// The chords of consecutive bars: bars separated by "|", a bar of two chords
// splits in halves ("F G").
struct ChordSpan {
    // Counted from the start of the piece, not of the section.
    int startTick;
    int lengthTicks;
    Chord chord;
};

std::vector<ChordSpan> chordSpans(int startTick, const QString& progression)
{
    std::vector<ChordSpan> spans;
    int bar = startTick;
    for (const QString& barText : progression.split(QLatin1Char('|'))) {
        const QStringList symbols = barText.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Each bar must name at least one chord, since the count is the divisor. "F G" gives 1920
        // / 2 = 960 ticks each, with G starting 960 after the bar line.
        const int each = kBar / static_cast<int>(symbols.size());
        for (int i = 0; i < symbols.size(); ++i)
            spans.push_back({bar + i * each, each, chordOf(symbols[i])});
        bar += kBar;
    }
    return spans;
}

// ---- "oto1.mid": C major, 132 beats a minute, 32 bars (58 s) ----

const char* const kReelTheme = "E5 G5 C6:2 B5 A5 G5:2  A5:3 G5 E5:2 C5:2  F5 A5 C6:2 D6 C6 A5:2  G5:3 F5 E5:2 D5:2 "
                               "E5 G5 C6:2 E6 D6 C6:2  A5 C6 E6:2 D6 C6 A5:2  F5 A5 C6 A5 G5 B5 D6:2  C6:6 r:2 ";
// Eight bars, to match the 64 eighths of the theme. Neither length is checked, so a change to one
// string needs the same change in its partner.
const char* const kReelThemeChords = "C|Am|F|G|C|Am|F G|C";
const char* const kReelBridge
    = "A5:2 A5 G5 F5:2 A5:2  B5:2 B5 A5 G5:2 B5:2  G5 B5 E6:2 D6 B5 G5:2  A5 C6 E6:3 D6 C6:2 "
      "F5 A5 D6:2 C6 A5 F5:2  G5 B5 D6 F6 E6:2 D6:2  E6:2 C6:2 G5:2 E5:2  D5 E5 F5 G5 A5 B5 D6:2 ";
const char* const kReelBridgeChords = "F|G|Em|Am|Dm|G|C|G";
// The first six bars repeat the bridge; the last two differ, to close on a C held for the whole
// bar instead of leading back on G.
const char* const kReelEnding = "A5:2 A5 G5 F5:2 A5:2  B5:2 B5 A5 G5:2 B5:2  G5 B5 E6:2 D6 B5 G5:2  A5 C6 E6:3 D6 C6:2 "
                                "F5 A5 D6:2 C6 A5 F5:2  G5 B5 D6 F6 E6:2 D6:2  E6:2 C6:2 G5:2 B5:2  C6:8 ";
const char* const kReelEndingChords = "F|G|Em|Am|Dm|G|C G|C";

// Four sections of eight bars: theme, bridge, theme, ending. Each pass of the outer loop writes
// the melody, then the chords and bass, then the drums, all measured from sectionStart.
MidiFile reelMusic()
{
    MidiFile song;
    song.addTrack("Reels");
    song.setTempo(132);
    const int melody = song.addTrack("Marimba and flute");
    const int keys = song.addTrack("Electric piano");
    const int bass = song.addTrack("Bass");
    const int drums = song.addTrack("Drums");
    // Three instruments play from the melody track, each on a channel of its own, because a
    // program change applies to a whole channel.
    setUpVoices(song,
                {{melody, 0, kMarimba, 95},
                 {melody, 1, kFlute, 75},
                 {melody, 2, kGlockenspiel, 65, 90},
                 {keys, 3, kElectricPiano, 85, 40},
                 {bass, 4, kAcousticBass, 95},
                 {drums, MidiFile::kDrumChannel, kDrumKit, 90}});

    const QString lines[] = {kReelTheme, kReelBridge, kReelTheme, kReelEnding};
    const QString progressions[] = {kReelThemeChords, kReelBridgeChords, kReelThemeChords, kReelEndingChords};
    int sectionStart = 0;
    for (int section = 0; section < 4; ++section) {
        addMelody(song, melody, 0, sectionStart, lines[section], 110);
        addMelody(song, melody, 1, sectionStart, lines[section], 70);
        if (section >= 2)  // the second time round, a glockenspiel sparkles an octave up
            addMelody(song, melody, 2, sectionStart, lines[section], 60, 12);

        for (const ChordSpan& span : chordSpans(sectionStart, progressions[section])) {
            // True only for the closing C chord, the one span that ends at 32 * 1920 = 61440. The
            // end is tested rather than the start, so it holds for whatever length the last span
            // has.
            const bool last = span.startTick + span.lengthTicks >= 4 * 8 * kBar;
            // Off-beat stabs in the piano, root-fifth-octave-fifth in the bass.
            for (int beat = 0; beat < span.lengthTicks; beat += kQuarter) {
                const int t = span.startTick + beat;
                // The closing chord is written once, on its first beat, and held for the bar; the
                // remaining beats add nothing.
                if (last && beat > 0)
                    break;
                if (last) {
                    for (int tone : span.chord.tones)
                        song.note(keys, 3, t, kBar, span.chord.root + tone, 85);
                    song.note(bass, 4, t, kBar, span.chord.root - 24, 110);
                    continue;
                }
                for (int tone : span.chord.tones)
                    song.note(keys, 3, t + kEighth, kSixteenth + kSixteenth / 2, span.chord.root + tone, 75);
                // The step is counted from the start of the span, so a C bar plays 36, 43, 48, 43,
                // while each half of a two-chord bar gets only root and fifth.
                static const int bassSteps[] = {0, 7, 12, 7};
                song.note(bass, 4, t, kEighth + kSixteenth, span.chord.root - 24 + bassSteps[(beat / kQuarter) % 4],
                          105);
            }
        }
        for (int bar = 0; bar < 8; ++bar) {
            const int t = sectionStart + bar * kBar;
            const bool finalBar = section == 3 && bar == 7;
            if (bar == 0 || finalBar)
                song.note(drums, MidiFile::kDrumChannel, t, kQuarter, kCrash, 90);
            if (finalBar) {
                song.note(drums, MidiFile::kDrumChannel, t, kQuarter, kKick, 110);
                // Leaves the final bar with just the crash and one kick under the held chord.
                break;
            }
            for (int eighth = 0; eighth < 8; ++eighth) {
                const int e = t + eighth * kEighth;
                // Bars count from 0, so the hat opens on the last eighth of the second, fourth,
                // sixth and eighth bar of a section.
                const bool openHat = eighth == 7 && bar % 2 == 1;
                song.note(drums, MidiFile::kDrumChannel, e, kEighth, openHat ? kOpenHat : kClosedHat,
                          eighth % 2 == 0 ? 70 : 50);
                if (eighth == 0 || eighth == 4)
                    song.note(drums, MidiFile::kDrumChannel, e, kEighth, kKick, 105);
                if (eighth == 2 || eighth == 6) {
                    song.note(drums, MidiFile::kDrumChannel, e, kEighth, kSnare, 80);
                    song.note(drums, MidiFile::kDrumChannel, e, kEighth, kTambourine, 55);
                }
            }
        }
        sectionStart += 8 * kBar;
    }
    // After the loop sectionStart is the end of the piece. The list has to name each channel used
    // above, or a voice left out could go on ringing.
    endPiece(song, drums, sectionStart, {0, 1, 2, 3, 4, MidiFile::kDrumChannel});
    return song;
}

// ---- "oto2.mid": A minor, 168 beats a minute, 2 bars of intro + 32 (49 s) ----

const char* const kRaceTheme
    = "A5 A5 E6:2 D6 C6 B5 C6  A5:3 F5 A5 C6 F6:2  G5 G5 E6:2 D6 C6 D6 E6  D6:3 B5 G5:2 B5:2 "
      "A5 A5 E6:2 G6 F6 E6 D6  C6 A5 F5 A5 C6 F6 A6:2  G6 E6 C6 E6 G6:2 E6:2  D6 B5 G5 B5 E6:2 G#5:2 ";
const char* const kRaceThemeChords = "Am|F|C|G|Am|F|C|G E";
const char* const kRaceBridge
    = "F6 E6 D6 A5 D6 E6 F6:2  E6 D6 C6 A5 C6 D6 E6:2  F6 G6 A6:2 G6 F6 E6 D6  E6:2 B5:2 G#5:2 B5:2 "
      "C6 C6 A6:2 G6 F6 E6 F6  D6 D6 B6:2 A6 G6 F6 G6  E6 A6 E6 C6 A5 C6 E6 A6  G#6:2 E6:2 B5:2 G#5:2 ";
const char* const kRaceBridgeChords = "Dm|Am|Dm|E|F|G|Am|E";
// Shares its first six bars with the bridge, then swaps the order of the last two chords: E comes
// first, so that the piece ends on A minor.
const char* const kRaceEnding
    = "F6 E6 D6 A5 D6 E6 F6:2  E6 D6 C6 A5 C6 D6 E6:2  F6 G6 A6:2 G6 F6 E6 D6  E6:2 B5:2 G#5:2 B5:2 "
      "C6 C6 A6:2 G6 F6 E6 F6  D6 D6 B6:2 A6 G6 F6 G6  G#6:2 B6:2 E6:2 G#6:2  A6:8 ";
const char* const kRaceEndingChords = "Dm|Am|Dm|E|F|G|E|Am";

// Unlike the reel piece, the drums have their own loop over the whole length, because the two-bar
// intro makes the sections unequal.
MidiFile raceMusic()
{
    MidiFile song;
    song.addTrack("Race");
    song.setTempo(168);
    const int lead = song.addTrack("Lead");
    const int brass = song.addTrack("Brass and strings");
    const int bass = song.addTrack("Bass");
    const int drums = song.addTrack("Drums");
    // Levels leave headroom: the full band at these velocities would clip.
    setUpVoices(song,
                {{lead, 0, kSquareLead, 60},
                 {brass, 1, kBrassSection, 52, 44},
                 {brass, 2, kStrings, 44, 84},
                 {bass, 3, kPickedBass, 68},
                 {drums, MidiFile::kDrumChannel, kDrumKit, 68}});

    constexpr int kIntroBars = 2;
    constexpr int kSectionBars = 8;
    constexpr int kTotalBars = kIntroBars + 4 * kSectionBars;
    const QString lines[] = {kRaceTheme, kRaceBridge, kRaceTheme, kRaceEnding};
    // One entry more than lines: the first is the intro, which has chords but no melody. Hence
    // lines[section - 1] below.
    const QString progressions[]
        = {QStringLiteral("Am|Am"), kRaceThemeChords, kRaceBridgeChords, kRaceThemeChords, kRaceEndingChords};
    const int endTick = kTotalBars * kBar;

    int start = 0;
    for (int section = 0; section < 5; ++section) {
        if (section > 0)
            addMelody(song, lead, 0, start, lines[section - 1], 100);
        for (const ChordSpan& span : chordSpans(start, progressions[section])) {
            // Only the closing A minor bar reaches endTick, 34 * 1920 = 65280. It is held in
            // brass, strings and bass, and skips the patterns below.
            const bool last = span.startTick + span.lengthTicks >= endTick;
            if (last) {
                for (int tone : span.chord.tones) {
                    song.note(brass, 1, span.startTick, kBar, span.chord.root + tone, 100);
                    song.note(brass, 2, span.startTick, kBar, span.chord.root + tone - 12, 80);
                }
                song.note(bass, 3, span.startTick, kBar, span.chord.root - 24, 110);
                continue;
            }
            // Brass stabs on 1, the "and" of 2 and 4 (3+3+2 eighths); strings hold.
            for (int offset = 0; offset < span.lengthTicks; offset += kBar) {
                for (int stab : {0, 3 * kEighth, 6 * kEighth}) {
                    // Keeps stabs inside a half-bar chord: with 960 ticks, those at 0 and 720 are
                    // played and the one at 1440 is dropped.
                    if (offset + stab >= span.lengthTicks)
                        break;
                    for (int tone : span.chord.tones)
                        song.note(brass, 1, span.startTick + offset + stab, kEighth, span.chord.root + tone,
                                  section == 0 ? 90 : 80);
                }
            }
            // The strings stay out of the intro and enter with the melody. Ending a sixteenth
            // early separates one chord from the next.
            if (section > 0) {
                for (int tone : span.chord.tones)
                    song.note(brass, 2, span.startTick, span.lengthTicks - kSixteenth, span.chord.root + tone - 12, 60);
            }
            // Driving eighths in the bass, jumping the octave at the end of each half bar.
            for (int e = 0; e < span.lengthTicks; e += kEighth) {
                // Every fourth eighth, counted from the start of the span: A minor plays 45, 45,
                // 45, 57. A half-bar chord has exactly four eighths, so its jump still comes last.
                const bool jump = (e / kEighth) % 4 == 3;
                song.note(bass, 3, span.startTick + e, kEighth - kSixteenth / 2, span.chord.root - 24 + (jump ? 12 : 0),
                          jump ? 95 : 110);
            }
        }
        start += (section == 0 ? kIntroBars : kSectionBars) * kBar;
    }

    for (int bar = 0; bar < kTotalBars; ++bar) {
        const int t = bar * kBar;
        // Bars 0, 2, 10, 18 and 26. Bar 1 gives -1 % 8 = -1, so it does not count as a start.
        const bool sectionStart = bar == 0 || (bar - kIntroBars) % kSectionBars == 0;
        // Bars 9, 17, 25 and 33, the last of each section; bar 33 ends the loop before its fill is
        // reached.
        const bool fillBar = bar >= kIntroBars && (bar - kIntroBars) % kSectionBars == kSectionBars - 1;
        if (sectionStart || bar == kTotalBars - 1)
            song.note(drums, MidiFile::kDrumChannel, t, kQuarter, kCrash, 110);
        if (bar == kTotalBars - 1) {
            song.note(drums, MidiFile::kDrumChannel, t, kQuarter, kKick, 120);
            break;
        }
        for (int eighth = 0; eighth < 8; ++eighth) {
            const int e = t + eighth * kEighth;
            // Hat, kick and snare drop out for the second half of a fill bar, making room for the
            // toms.
            if (fillBar && eighth >= 4)
                continue;
            song.note(drums, MidiFile::kDrumChannel, e, kEighth, eighth == 7 ? kOpenHat : kClosedHat,
                      eighth % 2 == 0 ? 90 : 65);
            if (eighth % 2 == 0)
                song.note(drums, MidiFile::kDrumChannel, e, kEighth, kKick, 115);
            if (eighth == 2 || eighth == 6)
                song.note(drums, MidiFile::kDrumChannel, e, kEighth, kSnare, 110);
        }
        if (fillBar) {
            // A tom roll down into the next section, in sixteenths.
            static const int toms[]
                = {kHighTom, kHighTom, kHighMidTom, kHighMidTom, kMidTom, kMidTom, kLowTom, kLowTom};
            // Eight sixteenths from the middle of the bar fill it exactly: 960 + 8 * 120 = 1920.
            // The velocity climbs from 95 to 116 into the crash that follows.
            for (int i = 0; i < 8; ++i)
                song.note(drums, MidiFile::kDrumChannel, t + 2 * kQuarter + i * kSixteenth, kSixteenth, toms[i],
                          95 + i * 3);
            // Doubles the first tom hit to mark where the roll begins.
            song.note(drums, MidiFile::kDrumChannel, t + 2 * kQuarter, kSixteenth, kSnare, 100);
        }
    }
    endPiece(song, drums, endTick, {0, 1, 2, 3, MidiFile::kDrumChannel});
    return song;
}

}  // namespace

// The song is composed anew on each call; the result is that of MidiFile::write.
bool writeReelMusic(const QString& path) { return reelMusic().write(path); }

bool writeRaceMusic(const QString& path) { return raceMusic().write(path); }

}  // namespace data
