#pragma once
// A Standard MIDI File (format 1) built from notes and written out.
// Times are in ticks of kTicksPerQuarter.

#include <QString>
#include <cstdint>
#include <vector>

namespace data {

class MidiFile {
public:
    static constexpr int kTicksPerQuarter = 480;
    static constexpr int kDrumChannel = 9;  // channel 10 as musicians count

    // Adds a track and returns its index. The first track also carries the
    // tempo and time signature.
    int addTrack(const char* name);
    void setTempo(int beatsPerMinute);
    void program(int track, int channel, int program);
    void controller(int track, int channel, int number, int value, int tick = 0);
    void note(int track, int channel, int startTick, int lengthTicks, int key, int velocity);

    // Writes the file; false after a line on standard error.
    bool write(const QString& path) const;

private:
    struct Event {
        int tick;
        int order;  // note-offs before note-ons on the same tick
        std::vector<std::uint8_t> bytes;
    };
    void add(int track, int tick, int order, std::vector<std::uint8_t> bytes);

    std::vector<std::vector<Event>> m_tracks;
};

}  // namespace data
