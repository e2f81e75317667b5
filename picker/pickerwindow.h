#pragma once
// The game window, in its voiced (erabota1) and silent (erabota2) variants.

#include "announcer/announcer.h"
#include "sound/soundplayer.h"

#include <QWidget>

namespace picker {

class PickerWindow : public QWidget {
    Q_OBJECT
public:
    // The silent variant never calls `characterFactory`; an empty factory in
    // the voiced variant means the real character.
    PickerWindow(bool voiced, sound::SoundPlayer& sound,
                 announcer::CharacterFactory characterFactory = {}, QWidget* parent = nullptr);
    ~PickerWindow() override;

    bool isVoiced() const { return m_voiced; }

    // "おわり": stop and close the music, then end the program.
    void quit();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void load();
    void centreOnScreen();

    bool m_voiced;
    sound::SoundPlayer& m_sound;
    announcer::CharacterFactory m_characterFactory;
};

// Creates, loads and shows the picker window modeless (voiced or silent).
PickerWindow* showPicker(bool voiced);

}  // namespace picker
