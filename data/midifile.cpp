/*
 * Collects MIDI events for each track in memory and turns them into a format 1 file when write is
 * called. The other methods build an event's raw bytes and hand them to add with an absolute tick
 * and a rank; write sorts by both and converts ticks to the distances the format stores. Tracks
 * must be added before events can go into them, and setTempo needs track 0.
 */
#include "midifile.h"

#include "datafiles.h"

#include <QByteArray>
#include <algorithm>

namespace data {

namespace {
constexpr int kMicrosecondsPerMinute = 60'000'000;

// Seven bits a byte, highest group first, with the top bit set on every byte but the last. For 480
// the groups are 0x60 and 3, written as 0x83 0x60. Five groups are enough for 32 bits.
void appendVariableLength(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    std::uint8_t groups[5];
    int count = 0;
    do {
        groups[count++] = value & 0x7F;
        value >>= 7;
    } while (value);
    while (count > 1)
        out.push_back(groups[--count] | 0x80);
    out.push_back(groups[0]);
}

void appendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}
}  // namespace

int MidiFile::addTrack(const char* name)
{
    m_tracks.emplace_back();
    const int track = static_cast<int>(m_tracks.size()) - 1;
    std::vector<std::uint8_t> meta{0xFF, 0x03};
    const QByteArray text(name);
    appendVariableLength(meta, static_cast<std::uint32_t>(text.size()));
    meta.insert(meta.end(), text.begin(), text.end());
    add(track, 0, 0, std::move(meta));
    return track;
}

void MidiFile::setTempo(int beatsPerMinute)
{
    std::vector<std::uint8_t> tempo{0xFF, 0x51, 0x03};
    // At 120 beats a minute this is 500000 microseconds, the bytes 07 A1 20. The value must fit
    // three bytes, so the tempo has to be at least 4.
    appendBigEndian(tempo, static_cast<std::uint32_t>(kMicrosecondsPerMinute / beatsPerMinute), 3);
    add(0, 0, 0, std::move(tempo));
    add(0, 0, 0, {0xFF, 0x58, 0x04, 4, 2, 24, 8});  // 4/4
}

void MidiFile::program(int track, int channel, int program)
{
    // The channel shares a byte with the command, so it must be 0 to 15.
    add(track, 0, 0, {static_cast<std::uint8_t>(0xC0 | channel), static_cast<std::uint8_t>(program)});
}

void MidiFile::controller(int track, int channel, int number, int value, int tick)
{
    add(track, tick, 0,
        {static_cast<std::uint8_t>(0xB0 | channel), static_cast<std::uint8_t>(number),
         static_cast<std::uint8_t>(value)});
}

// The ranks put a note's end (1) before another's start (2) on the same tick. Without that, a
// repeated key could be silenced as it begins. Setup events have rank 0 and precede both.
void MidiFile::note(int track, int channel, int startTick, int lengthTicks, int key, int velocity)
{
    const auto status = static_cast<std::uint8_t>(channel);
    const auto k = static_cast<std::uint8_t>(key);
    add(track, startTick, 2, {static_cast<std::uint8_t>(0x90 | status), k, static_cast<std::uint8_t>(velocity)});
    add(track, startTick + lengthTicks, 1, {static_cast<std::uint8_t>(0x80 | status), k, 0});
}

void MidiFile::add(int track, int tick, int order, std::vector<std::uint8_t> bytes)
{
    m_tracks[track].push_back({tick, order, std::move(bytes)});
}

bool MidiFile::write(const QString& path) const
{
    std::vector<std::uint8_t> out{'M', 'T', 'h', 'd'};
    appendBigEndian(out, 6, 4);
    appendBigEndian(out, 1, 2);  // format 1: tracks play together
    appendBigEndian(out, static_cast<std::uint32_t>(m_tracks.size()), 2);
    appendBigEndian(out, kTicksPerQuarter, 2);

    // Each track is copied, so sorting leaves the stored events as they were added. The stable
    // sort keeps that order for equal tick and rank.
    for (std::vector<Event> events : m_tracks) {
        std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
            return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
        });
        std::vector<std::uint8_t> body;
        int last = 0;
        for (const Event& event : events) {
            // Events at ticks 0, 480 and 480 get the distances 0, 480 and 0.
            appendVariableLength(body, static_cast<std::uint32_t>(event.tick - last));
            body.insert(body.end(), event.bytes.begin(), event.bytes.end());
            last = event.tick;
        }
        body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});  // end of track
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        appendBigEndian(out, static_cast<std::uint32_t>(body.size()), 4);
        out.insert(out.end(), body.begin(), body.end());
    }

    return writeWholeFile(path, QByteArray(reinterpret_cast<const char*>(out.data()), qsizetype(out.size())));
}

}  // namespace data
