/*
 * Reads a sound file whole into the caller's buffer, then walks its RIFF chunks until both the
 * format and the data length are found. Rate, channels, sample bits, declared bytes and playing
 * time are then checked in that order, and the first that fails gives the text returned.
 */
#include "wavefile.h"

#include "soundfile.h"

#include <QCoreApplication>

namespace sound {

namespace {

// Goes from the last byte to the first, so 44 AC 00 00 gives 0xAC44, 44100. The caller keeps `at +
// count` within `bytes`, and `count` at most 4.
quint32 littleEndian(const QByteArray& bytes, qsizetype at, int count)
{
    quint32 value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | static_cast<quint8>(bytes[at + i]);
    return value;
}

// Why the RIFF WAVE file held in `wave` is not a plausible short sound, or
// an empty string.
QString implausibleWave(const QByteArray& wave)
{
    constexpr qsizetype kChunkHeader = 8;   // bytes: type and length
    constexpr qsizetype kFormatBytes = 16;  // the PCM part of every format chunk
    if (wave.size() < 12 || !wave.startsWith("RIFF") || wave.mid(8, 4) != "WAVE")
        return QCoreApplication::translate("sound", "RIFF WAVE のファイルではありません");
    qsizetype format = -1;
    qint64 dataBytes = -1;
    // 64 bits wide, so that a declared length near 4 GiB carries it past the end and stops the
    // loop instead of wrapping.
    qint64 at = 12;
    while (at + kChunkHeader <= wave.size() && (format < 0 || dataBytes < 0)) {
        const QByteArray type = wave.mid(at, 4);
        const qint64 length = littleEndian(wave, at + 4, 4);
        // A format chunk cut off by the end of the file is passed over, which keeps the reads at
        // `format` + 2 to 15 inside `wave`.
        if (type == "fmt " && length >= kFormatBytes && at + kChunkHeader + kFormatBytes <= wave.size())
            format = at + kChunkHeader;
        else if (type == "data")
            dataBytes = length;
        // A length of 5 moves on by 8 + 5 + 1 = 14 bytes.
        at += kChunkHeader + length + (length & 1);  // chunks are padded to even lengths
    }
    if (format < 0)
        return QCoreApplication::translate("sound", "fmt チャンクがありません");
    if (dataBytes < 0)
        return QCoreApplication::translate("sound", "data チャンクがありません");

    const quint32 channels = littleEndian(wave, format + 2, 2);
    const quint32 rateHz = littleEndian(wave, format + 4, 4);
    const quint32 bits = littleEndian(wave, format + 14, 2);
    if (rateHz < kWaveMinRateHz || rateHz > kWaveMaxRateHz)
        return QCoreApplication::translate("sound", "サンプリング周波数が %1 Hz で、%2～%3 Hz の外です")
            .arg(rateHz)
            .arg(kWaveMinRateHz)
            .arg(kWaveMaxRateHz);
    if (channels < 1 || channels > kWaveMaxChannels)
        return QCoreApplication::translate("sound", "チャンネルが %1 で、1～%2 ではありません")
            .arg(channels)
            .arg(kWaveMaxChannels);
    // 4: ADPCM; 8 to 64: integer and floating-point PCM, A-law, mu-law.
    if (bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32 && bits != 64)
        return QCoreApplication::translate("sound", "1サンプルが %1 ビットです").arg(bits);
    if (dataBytes > kWaveMaxBytes)
        return QCoreApplication::translate("sound", "サンプルが %1 バイトとあり、%2 より多いです")
            .arg(dataBytes)
            .arg(kWaveMaxBytes);
    // 1,764,000 bytes of 16-bit stereo at 44100 Hz make 10 seconds. The checks above have ruled
    // out a zero divisor. The byte limit alone would not do: 8 MiB of 8-bit mono at 4000 Hz lasts
    // about 2097 seconds.
    const double seconds = double(dataBytes) * 8 / (double(bits) * channels * rateHz);
    if (seconds > kWaveMaxSeconds)
        return QCoreApplication::translate("sound", "音が %1 秒とあり、%2 秒より長いです")
            .arg(seconds, 0, 'f', 0)
            .arg(kWaveMaxSeconds);
    return {};
}

}  // namespace

QString readWaveFile(const QString& path, QByteArray* wave)
{
    QString problem = readSoundFile(path, kWaveMaxBytes, wave);
    if (problem.isEmpty())
        problem = implausibleWave(*wave);
    // Whichever step failed, no bytes are left for a caller to play.
    if (!problem.isEmpty())
        wave->clear();
    return problem;
}

}  // namespace sound
