#pragma once
// What a screen reader gets from the windows: what each widget is, names
// and descriptions, and the order Tab walks the controls in.

#include <QAccessible>
#include <QList>
#include <QString>

class QWidget;

namespace app {

// From now on screen readers are told that a widget of the class
// `className` (as its meta-object names it: "picker::PictureBox") is a
// `role`. Qt makes a widget of a class of its own a "client" area, which
// at-spi gives as a filler.
void exposeAs(const char* className, QAccessible::Role role);

// Sets the accessible name of `widget` when `text` differs from it. Qt tells
// assistive technology of every call to QWidget::setAccessibleName()
// (NameChanged), a repeated text too: a control told its text again on each
// tick of the game is announced only when the text changes.
void updateAccessibleName(QWidget& widget, const QString& text);

// Tab takes the focus through `widgets` in this order, from each to the next
// (QWidget::setTabOrder); the window's other controls follow the last.
void chainTabOrder(const QList<QWidget*>& widgets);

}  // namespace app
