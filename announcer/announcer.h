#pragma once
// The talking character of the voiced picker window. Every operation returns
// at once; the character performs them one after another in the order given.

#include "app/language.h"
#include "spokentext.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

class QWidget;

namespace announcer {

class Character {
public:
    virtual ~Character() = default;
    virtual void moveTo(int x, int y) = 0;  // screen pixels
    virtual void show() = 0;
    virtual void speak(const QString& text) = 0;
    // Shows `shown` in the balloon while the voice says `spoken`: a name
    // written in kanji and said by its reading. A character without a voice
    // of its own shows `shown` only.
    virtual void speak(const QString& shown, const SpokenText& /*spoken*/) { speak(shown); }
    virtual void hide() = 0;
    // Where the character and its balloon stand for the next announcement:
    // inside `stage` where they fit (screen pixels), the balloon never over
    // `keepClear`. Takes effect at once, not in turn with the requests.
    virtual void setStage(const QRect& stage, const QList<QRect>& keepClear) = 0;
    // The display size the game is shown at: the character and its balloon
    // are drawn `zoom` times their design size. Takes effect at once.
    virtual void setZoom(double zoom) { Q_UNUSED(zoom); }
    // Reduced motion: the character neither blinks nor moves its mouth; it
    // holds it open while it talks. Takes effect at once.
    virtual void setReducedMotion(bool on) { Q_UNUSED(on); }
    // Still carrying out what it was asked: a text being said or shown, or
    // one waiting its turn.
    virtual bool isBusy() const { return false; }
};

// Where the character stands for an announcement, in screen pixels, from the
// picker window's outer position in twips, the horizontal offset (9000 twips
// for the drivers, 11500 for the winner) and 10000 twips down; the offsets are
// twips of the design, shown at the display size `zoom`. Halves round to even.
QPoint announcementPosition(double windowLeftTwips, double windowTopTwips, double dxTwips, double zoom = 1.0);

// The same from a point on the screen: the window's outer position, or in
// full screen the top-left corner of the game's design area.
QPoint announcementPosition(QPoint fromPixels, double dxTwips, double zoom = 1.0);

// The same for a window as it stands now: its outer position on the screen.
QPoint announcementPosition(const QWidget& window, double dxTwips, double zoom = 1.0);

// Loads the character the way the voiced window does at load: the character
// "mic" from "c:\windows\msagent\mic.acs", then the voice of the interface's
// language (app::interfaceLanguage()), which loads on a background thread;
// speeches made meanwhile wait for it. Never
// throws and never returns null:
// - the character cannot be loaded: every request does nothing;
// - the voice cannot be loaded: the character shows each text in its balloon
//   for a time that fits its length, without sound;
// - no audio device: the balloon stays up as long as the speech would last.
// The first two write one line to standard error (the audio device reports
// the third itself).
// The MeCab dictionary folder may be named in ERABOTA_MECAB_DICDIR.
std::unique_ptr<Character> setUpAnnouncer();

struct AnnouncerOptions {
    app::Language language = app::Language::Japanese;  // of the voice
    QString dictionaryDir;                             // MeCab dictionary folder; empty: the system's
    QString characterDir;                              // built-in characters; empty: the program's own
    std::function<qint64()> clockMs;                   // times a voiceless balloon; empty: steady clock
};
std::unique_ptr<Character> setUpAnnouncer(const AnnouncerOptions& options);

using CharacterFactory = std::function<std::unique_ptr<Character>()>;

}  // namespace announcer
