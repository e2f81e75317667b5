#include "pickerwindow.h"

#include "app/frame.h"
#include "app/twips.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

namespace picker {

namespace {
constexpr int kClientWidthTwips = 15240;
constexpr int kClientHeightTwips = 11010;
}  // namespace

PickerWindow::PickerWindow(bool voiced, sound::SoundPlayer& sound,
                           announcer::CharacterFactory characterFactory, QWidget* parent)
    : QWidget(parent), m_voiced(voiced), m_sound(sound),
      m_characterFactory(std::move(characterFactory))
{
    setObjectName(voiced ? QStringLiteral("erabota1") : QStringLiteral("erabota2"));
    setWindowTitle(QStringLiteral("ぽてらか～"));
    setFixedSize(app::twipsSize(kClientWidthTwips, kClientHeightTwips));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    load();
}

PickerWindow::~PickerWindow() = default;

void PickerWindow::load()
{
    centreOnScreen();
}

void PickerWindow::centreOnScreen()
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize outer = frameGeometry().size();
    move(area.x() + (area.width() - outer.width()) / 2,
         area.y() + (area.height() - outer.height()) / 2);
}

void PickerWindow::quit()
{
    m_sound.midiCommand(QStringLiteral("stop"));
    m_sound.midiCommand(QStringLiteral("close"));
    app::endProgram();
}

void PickerWindow::closeEvent(QCloseEvent* event)
{
    // The frame's close box closes the last window: the same end as "おわり".
    event->accept();
    quit();
}

PickerWindow* showPicker(bool voiced)
{
    auto* window = new PickerWindow(voiced, sound::defaultSoundPlayer());
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

}  // namespace picker
