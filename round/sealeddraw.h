#pragma once
// A sealed draw: at the start of a round a secret is drawn from the
// system's random source, and every random choice of the round comes from
// it: each reel's start and coasting from a stream of its own, the race's
// steps from another. Its seal, the first four bytes of its SHA-256 in hex
// ("4F2A-91C7"), is shown from the start; the secret itself is kept with the
// round, with the moments the reels were pressed and stopped. Nothing can
// be chosen after the candidates are seen: the secret fixed every outcome
// of those presses, and a replay of the record with the real rules gives
// the same candidates and winner, or the record is not what was played.

#include "round/randomsource.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

namespace picker {

// Uniform draws from SHA-256(secret, stream number, block number) in
// counter mode: each 32-byte block gives four draws, the top 53 bits of
// each little-endian 64-bit word times 2^-53.
class SealedRandom : public RandomSource {
public:
    SealedRandom(QByteArray secret, std::uint8_t stream);
    double uniform() override;  // mixClock() stays a no-op: the clock may not steer a sealed draw

private:
    QByteArray m_secret;
    std::uint8_t m_stream;
    std::uint64_t m_block = 0;
    std::array<std::uint64_t, 4> m_words{};
    std::size_t m_used = 4;  // words of the current block drawn
};

class SealedDraw {
public:
    static constexpr int kSecretBytes = 32;
    static constexpr std::uint8_t kRaceStream = 3;  // the reels are streams 0, 1, 2

    // A secret from the system's random source.
    SealedDraw();
    explicit SealedDraw(QByteArray secret);

    const QByteArray& secret() const { return m_secret; }
    QString seal() const { return sealOf(m_secret); }
    static QString sealOf(const QByteArray& secret);

    RandomSource& reel(int lane) { return m_reels[std::size_t(lane)]; }
    RandomSource& race() { return m_race; }

    // The round as it is played: each reel button press that the reels
    // take, each reel tick, and each stop. The moments are counted in each
    // reel's own ticks.
    void noteClick(int lane) { note('c', lane); }
    void noteTick(int lane) { ++m_ticks[std::size_t(lane)]; }
    void noteStop(int lane) { note('s', lane); }

    // The roster rows (0..40) of the participants, in their order.
    void setRows(const QList<int>& rows) { m_rows = rows; }

    // What the record keeps: "r0,1,2,4 c0@0,0,0 c0@37,0,0 s0@52,0,0 ...":
    // the participants' rows, then each press (c) and stop (s) of a reel
    // with the ticks each reel had run by then.
    QString moments() const;

private:
    void note(char kind, int lane);

    QByteArray m_secret;
    std::array<SealedRandom, 3> m_reels;
    SealedRandom m_race;
    std::array<int, 3> m_ticks{};
    QList<int> m_rows;
    QStringList m_moments;
};

struct ReplayedRound {
    std::array<int, 3> rows{};  // the roster row each reel stopped on, red, yellow, green
    int winningLane = 0;        // 1..3
};

// Plays the round of `secret` and `moments` (SealedDraw::moments()) again
// with the real rules, a Round: the reels, "じゅんび" and "スタート", the
// race and its run-out. Nothing
// when the moments are not a round those rules can play: a reel stops where
// none stopped, or does not stop where one did.
std::optional<ReplayedRound> replaySealedRound(const QByteArray& secret, const QString& moments);

struct RoundRecord;
// Whether the replay of `round`'s seal gives its candidates and, when it
// reached the finish, its winner.
bool sealConfirms(const RoundRecord& round);

}  // namespace picker
