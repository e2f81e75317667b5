#pragma once
// A wave sound is read whole and its RIFF header looked at before SDL_mixer
// decodes it: a header that is not a plausible short sound (a sample rate of
// 1 Hz, thousands of channels, hours of samples) would otherwise have the
// mixer resample it to the device's rate for minutes and hundreds of
// megabytes, or play it for as long.

#include <QByteArray>
#include <QString>

namespace sound {

constexpr qint64 kWaveMaxBytes = 8 * 1024 * 1024;  // 45 s of CD-quality stereo
constexpr int kWaveMinRateHz = 4000;
constexpr int kWaveMaxRateHz = 192000;
constexpr int kWaveMaxChannels = 8;  // 7.1
constexpr int kWaveMaxSeconds = 60;  // the samples the header declares

// Reads the wave file at `path` (local, UTF-8) into `wave` when it is a
// regular file of at most kWaveMaxBytes whose RIFF WAVE header is plausible.
// Answers an empty string, or why not in a few words for a log line. Only
// the header is judged; whether the samples decode is for SDL_mixer to say.
QString readWaveFile(const QString& path, QByteArray* wave);

}  // namespace sound
