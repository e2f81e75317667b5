#include "rosterwindow.h"

namespace roster {

RosterWindow::RosterWindow(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("人の登録"));
}

}  // namespace roster
