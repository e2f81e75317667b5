#pragma once
// The game window's helpers say their texts in the window's own words:
// WindowWords::tr() translates them as picker::PickerWindow's.

#include <QCoreApplication>

namespace picker {

struct WindowWords {
    Q_DECLARE_TR_FUNCTIONS(picker::PickerWindow)
};

}  // namespace picker
