/*
 * Turns one secret into a round's random numbers, keeps the log of its reel presses and stops, and
 * plays a kept round again to test the record against it. SealedDraw hands the secret to four
 * hash-driven streams, so the reels and the race draw independently of each other. While a round
 * is played, ticks, presses and stops are noted, and moments() writes them as text.
 * replaySealedRound() feeds that text and the same secret to a new Round, and sealConfirms()
 * compares the outcome with the record. Changing the hashing, the stream numbers or the text form
 * would make rounds already kept fail their replay.
 */
#include "sealeddraw.h"

#include "round/round.h"
#include "round/roundrecord.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtEndian>

namespace picker {

namespace {

// A race moves one car 1..50 twips a tick: it ends long before this.
constexpr int kMostRaceTicks = 100000;
// At 20 twips a tick, enough for 20000 twips of run-out.
constexpr int kMostFinishTicks = 1000;

QByteArray systemSecret()
{
    QByteArray secret(SealedDraw::kSecretBytes, Qt::Uninitialized);
    // Each byte takes the low 8 bits of a 32-bit draw of its own.
    QRandomGenerator::system()->generate(secret.begin(), secret.end());
    return secret;
}

}  // namespace

SealedRandom::SealedRandom(QByteArray secret, std::uint8_t stream) : m_secret(std::move(secret)), m_stream(stream) {}

double SealedRandom::uniform()
{
    // m_used starts at 4, so the first call hashes block 0 and the fifth hashes block 1. The input
    // is 41 bytes: secret, stream, then the block number in a fixed byte order, so that a replay
    // on another machine agrees.
    if (m_used == m_words.size()) {
        QByteArray input = m_secret;
        input.append(char(m_stream));
        char block[8];
        qToLittleEndian(m_block++, block);
        input.append(block, sizeof block);
        const QByteArray digest = QCryptographicHash::hash(input, QCryptographicHash::Sha256);
        for (std::size_t i = 0; i < m_words.size(); ++i)
            m_words[i] = qFromLittleEndian<std::uint64_t>(digest.constData() + 8 * i);
        m_used = 0;
    }
    // Dropping 11 bits leaves the 53 a double holds exactly, so the result is at least 0 and stays
    // below 1.
    return static_cast<double>(m_words[m_used++] >> 11) * 0x1.0p-53;
}

SealedDraw::SealedDraw() : SealedDraw(systemSecret()) {}

// The streams copy m_secret, not the parameter, which has been moved from by then; this relies on
// m_secret being declared before them.
SealedDraw::SealedDraw(QByteArray secret)
    : m_secret(std::move(secret)), m_reels{SealedRandom(m_secret, 0), SealedRandom(m_secret, 1),
                                           SealedRandom(m_secret, 2)},
      m_race(m_secret, kRaceStream)
{
}

QString SealedDraw::sealOf(const QByteArray& secret)
{
    const QString hex
        = QString::fromLatin1(QCryptographicHash::hash(secret, QCryptographicHash::Sha256).left(4).toHex()).toUpper();
    return hex.left(4) + u'-' + hex.mid(4);
}

QString SealedDraw::moments() const
{
    // Without rows this begins with a bare "r", which the replay refuses.
    QStringList rows;
    for (int row : m_rows)
        rows << QString::number(row);
    return (QStringList{u'r' + rows.join(u',')} + m_moments).join(u' ');
}

void SealedDraw::note(char kind, int lane)
{
    // A stop must be noted after its own tick is counted, as the replay takes that tick to be the
    // one that stops the reel.
    m_moments << QStringLiteral("%1%2@%3,%4,%5")
                     .arg(QLatin1Char(kind))
                     .arg(lane)
                     .arg(m_ticks[0])
                     .arg(m_ticks[1])
                     .arg(m_ticks[2]);
}

std::optional<ReplayedRound> replaySealedRound(const QByteArray& secret, const QString& moments)
{
    QStringList steps = moments.split(u' ', Qt::SkipEmptyParts);
    if (steps.isEmpty() || !steps.first().startsWith(u'r'))
        return std::nullopt;
    QList<int> rows;
    for (const QString& row : steps.takeFirst().mid(1).split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        rows << row.toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    const auto count = rows.size();
    if (secret.size() != SealedDraw::kSecretBytes || count < 3 || count > 41)
        return std::nullopt;
    Round round(std::int16_t(count), false, std::make_unique<SealedDraw>(secret), nullptr);
    std::array<int, 3> ticks{};
    // Runs `lane` on to `until` ticks; false if it stops on the way.
    const auto runTo = [&](int lane, int until) {
        // Counts are totals since the round began, so a lane at 37 asked to reach 51 runs 14 more
        // ticks.
        while (ticks[std::size_t(lane)] < until) {
            ++ticks[std::size_t(lane)];
            if (contains(round.reelTick(lane), RoundEvent::Kind::ReelStopped))
                return false;
        }
        return true;
    };
    static const QRegularExpression momentForm(QStringLiteral("^([cs])([012])@(\\d+),(\\d+),(\\d+)$"));
    for (const QString& moment : std::as_const(steps)) {
        const QRegularExpressionMatch match = momentForm.match(moment);
        if (!match.hasMatch())
            return std::nullopt;
        const int lane = match.captured(2).toInt();
        const std::array<int, 3> at{match.captured(3).toInt(), match.captured(4).toInt(), match.captured(5).toInt()};
        const bool stop = match.captured(1) == u"s";
        // Every reel is brought to its noted count before the press or stop applies. For
        // "s0@52,0,0" lane 0 runs to 51, and its 52nd tick must stop it. Counts that go backwards
        // are refused, as is a stop at 0, which would ask for -1.
        for (int other = 0; other < 3; ++other) {
            // The stopping tick is the moment's own: the lane runs to the one before.
            const int until = at[std::size_t(other)] - (stop && other == lane ? 1 : 0);
            if (until < ticks[std::size_t(other)] || !runTo(other, until))
                return std::nullopt;
        }
        if (stop) {
            ++ticks[std::size_t(lane)];
            if (!contains(round.reelTick(lane), RoundEvent::Kind::ReelStopped))
                return std::nullopt;
        } else {
            round.reelClick(lane);
        }
    }
    // "じゅんび" and "スタート", as the teacher pressed them.
    if (!contains(round.raceClick(), RoundEvent::Kind::RacePrepared)
        || !contains(round.raceClick(), RoundEvent::Kind::RaceStarted))
        return std::nullopt;
    ReplayedRound replayed;
    // kazu() is a place in the participants' list, not a roster row: with "r0,1,2,4", place 3 is
    // row 4.
    for (int lane = 0; lane < 3; ++lane)
        replayed.rows[std::size_t(lane)] = rows.at(round.reels().kazu(lane));
    int raceTicks = 0;
    while (!contains(round.raceTick(), RoundEvent::Kind::Crossed)) {
        // Bounds the loop should no car cross.
        if (++raceTicks > kMostRaceTicks)
            return std::nullopt;
    }
    for (int tick = 0; tick < kMostFinishTicks; ++tick) {
        if (contains(round.finishTick(), RoundEvent::Kind::Winner)) {
            replayed.winningLane = round.winner() + 1;
            return replayed;
        }
    }
    return std::nullopt;
}

bool sealConfirms(const RoundRecord& round)
{
    // A round without a seal decodes to an empty secret, which the replay refuses, so the answer
    // is false for it too.
    const std::optional<ReplayedRound> replayed
        = replaySealedRound(QByteArray::fromHex(round.seal.toLatin1()), round.sealMoments);
    if (!replayed)
        return false;
    for (std::size_t lane = 0; lane < round.candidates.size(); ++lane) {
        if (replayed->rows[lane] != round.candidates[lane].row)
            return false;
    }
    // For a stopped or cleared entry the replayed winner is ignored. One taken back keeps its end,
    // so its winner is still compared.
    const bool finished = round.end == RoundEnd::Won || round.end == RoundEnd::Passed;
    return !finished || replayed->winningLane == round.winningLane;
}

}  // namespace picker
