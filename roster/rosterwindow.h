#pragma once
// frmList: the start window where the roster is kept and attendance ticked.

#include <QWidget>

namespace roster {

class RosterWindow : public QWidget {
    Q_OBJECT
public:
    explicit RosterWindow(QWidget* parent = nullptr);
};

}  // namespace roster
