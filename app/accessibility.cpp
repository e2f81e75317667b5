/*
 * Qt is given one factory that looks a widget's class name up in a shared table of roles; two
 * small helpers set accessible names and the Tab order.
 */
#include "accessibility.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QWidget>

namespace app {

namespace {

QHash<QString, QAccessible::Role>& exposedRoles()
{
    static QHash<QString, QAccessible::Role> roles;
    return roles;
}

QAccessibleInterface* exposedWidget(const QString& className, QObject* object)
{
    const auto role = exposedRoles().constFind(className);
    // Null leaves the object to Qt's other factories; the widget test must come before the
    // static_cast below.
    if (role == exposedRoles().cend() || !object->isWidgetType())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), *role);
}

}  // namespace

void exposeAs(const char* className, QAccessible::Role role)
{
    // Nothing is ever removed from the table, so it is empty only before the first call and the
    // factory is installed once.
    if (exposedRoles().isEmpty())
        QAccessible::installFactory(exposedWidget);
    exposedRoles().insert(QString::fromLatin1(className), role);
}

void updateAccessibleName(QWidget& widget, const QString& text)
{
    if (widget.accessibleName() != text)
        widget.setAccessibleName(text);
}

void chainTabOrder(const QList<QWidget*>& widgets)
{
    for (qsizetype i = 1; i < widgets.size(); ++i)
        QWidget::setTabOrder(widgets[i - 1], widgets[i]);
}

}  // namespace app
