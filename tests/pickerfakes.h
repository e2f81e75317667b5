#pragma once
// The game window's tests' stand-ins and moves: sound players and talking
// characters that record their calls in the order they were made, and a
// teacher's steps through a round (the reel buttons, the reels stopped, the
// race and the finish run to the winner), driven tick by tick.

#include "announcer/announcer.h"
#include "round/layout.h"
#include "photos/photodecoder.h"
#include "picker/pickerwindow.h"
#include "round/track.h"
#include "sound/soundplayer.h"
#include "startat.h"
#include "testsupport.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <algorithm>
#include <array>
#include <functional>
#include <memory>

// A sound side that plays nothing and records nothing.
class SilentSound : public sound::SoundPlayer {
public:
    bool music(sound::MusicCommand, const QString&) override { return true; }
    bool pollMusicStatus() override { return true; }
    bool playWave(const QString&, sound::WaveWait) override { return true; }
    void preload(const QStringList&) override {}
};

// Music commands as "open <file>", "play", "stop", "close"; "poll";
// "wave <file> <1 when it waits for the end, else 0>".
class RecordingSound : public sound::SoundPlayer {
public:
    QStringList calls;
    bool musicStopped = false;         // what the next poll answers
    std::function<void()> duringWave;  // runs while the wave "plays"

    bool music(sound::MusicCommand command, const QString& file = {}) override
    {
        switch (command) {
        case sound::MusicCommand::Open: calls << QStringLiteral("open ") + file; break;
        case sound::MusicCommand::Play: calls << QStringLiteral("play"); break;
        case sound::MusicCommand::Stop: calls << QStringLiteral("stop"); break;
        case sound::MusicCommand::Close: calls << QStringLiteral("close"); break;
        }
        return true;
    }
    bool pollMusicStatus() override
    {
        calls << QStringLiteral("poll");
        return musicStopped;
    }
    bool playWave(const QString& file, sound::WaveWait wait) override
    {
        calls << QStringLiteral("wave %1 %2").arg(file).arg(wait == sound::WaveWait::UntilEnd ? 1 : 0);
        if (duringWave)
            duringWave();
        return true;
    }
    void preload(const QStringList&) override {}
};

// A character that does nothing but say whether it is still talking.
class BusyCharacter : public announcer::Character {
public:
    explicit BusyCharacter(const bool& busy) : m_busy(busy) {}
    void moveTo(int, int) override {}
    void show() override {}
    void speak(const QString&) override {}
    void hide() override {}
    void setStage(const QRect&, const QList<QRect>&) override {}
    bool isBusy() const override { return m_busy; }

private:
    const bool& m_busy;
};

// Requests as "move x,y", "show", "speak <text shown>", "hide"; what each
// speak says aloud goes to `spoken` when one is given. A request named in
// `failing` fails as the real character's requests do: it is skipped, and
// the requests after it still run.
class RecordingCharacter : public announcer::Character {
public:
    explicit RecordingCharacter(QStringList& log, QString failing = {}, QList<announcer::SpokenText>* spoken = nullptr)
        : m_log(log), m_failing(std::move(failing)), m_spoken(spoken)
    {
    }

    void moveTo(int x, int y) override { record(QStringLiteral("move %1,%2").arg(x).arg(y)); }
    void show() override { record(QStringLiteral("show")); }
    void speak(const QString& text) override { speak(text, text); }
    void speak(const QString& shown, const announcer::SpokenText& spoken) override
    {
        if (record(QStringLiteral("speak ") + shown) && m_spoken)
            m_spoken->append(spoken);
    }
    void hide() override { record(QStringLiteral("hide")); }
    void setStage(const QRect&, const QList<QRect>&) override {}

private:
    // False for a request that failed.
    bool record(const QString& call)
    {
        if (!m_failing.isEmpty() && call.startsWith(m_failing))
            return false;
        m_log << call;
        return true;
    }
    QStringList& m_log;
    QString m_failing;
    QList<announcer::SpokenText>* m_spoken;
};

// A factory that counts how often it was called and records into `log`.
inline announcer::CharacterFactory recordingFactory(QStringList& log, int& made, const QString& failing = {},
                                                    QList<announcer::SpokenText>* spoken = nullptr)
{
    return [&log, &made, failing, spoken] {
        ++made;
        return std::make_unique<RecordingCharacter>(log, failing, spoken);
    };
}

// Whole rounds drawn reproducibly.
using picker::SeededRandom;

// The reel button of lane 0, 1 or 2.
inline QPushButton* reelButton(picker::PickerWindow& window, int lane)
{
    return window.findChild<QPushButton*>(lane == 0       ? QStringLiteral("Command1")
                                              : lane == 1 ? QStringLiteral("Command3")
                                                          : QStringLiteral("Command4"));
}

// Spins each reel `spins[lane]` ticks, then stops it, so that "じゅんび" is
// enabled.
inline void stopReels(picker::PickerWindow& window, std::array<int, 3> spins = {1, 2, 3})
{
    for (int lane = 0; lane < 3; ++lane) {
        reelButton(window, lane)->click();
        for (int i = 0; i < spins[lane]; ++i)
            window.reelTick(lane);
        reelButton(window, lane)->click();
        while (window.botan(lane))
            window.reelTick(lane);
    }
}

// Runs race ticks until the race timer stops; returns the lane that crossed.
inline int runRace(picker::PickerWindow& window)
{
    for (int tick = 0; tick < 100000 && window.timer(5).isActive(); ++tick)
        window.raceTick();
    for (int lane = 0; lane < 3; ++lane) {
        if (window.track().lane(lane).car < picker::laneFinishLineTwips(lane))
            return lane;
    }
    return -1;
}

// Runs a race started with "スタート" until the winner's name shows. The
// winner's car has run out to the window's edge: its lane, or -1 unless
// exactly one car has.
inline int runToTheWinner(picker::PickerWindow& window)
{
    runRace(window);
    auto* label = window.findChild<QLabel*>(QStringLiteral("Label1"));
    for (int tick = 0; tick < 100000 && label->isHidden(); ++tick)
        window.finishTick();
    int winner = -1;
    for (int lane = 0; lane < 3; ++lane) {
        if (window.track().lane(lane).car < 20)
            winner = winner == -1 ? lane : -2;
    }
    return std::max(winner, -1);
}

// Longer than the slowest introduction (about 14 s, in English) ever takes.
constexpr int kCharacterTimeoutMs = 60000;

// Waits, as a teacher's click must, until the character has introduced the
// drivers and "スタート" is no longer greyed; false if it never is.
inline bool waitForTheIntroductions(picker::PickerWindow& window)
{
    QPushButton* start = button(window, QStringLiteral("Command5"));
    return QTest::qWaitFor([start] { return start->isEnabled(); }, kCharacterTimeoutMs);
}

// A whole round: reels stopped, "じゅんび", "スタート", the race and the
// finish. Returns the winning lane, or -1.
inline int playToTheWinner(picker::PickerWindow& window)
{
    stopReels(window);
    button(window, "Command5")->click();
    if (!waitForTheIntroductions(window))
        return -1;
    button(window, "Command5")->click();
    const int winner = runRace(window);
    for (int tick = 0; tick < 100 && window.timer(6).isActive(); ++tick)
        window.finishTick();
    return winner;
}

// The game window on the screen, as a roster window's round opened it; none
// when there is none.
inline picker::PickerWindow* openPickerWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* picker = qobject_cast<picker::PickerWindow*>(widget); picker && picker->isVisible())
            return picker;
    }
    return nullptr;
}

// Every game window gone: one that a test's end of the program left open
// (that end only throws) would stay for the next test.
inline void closePickerWindows()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<picker::PickerWindow*>(widget))
            delete widget;
    }
}
