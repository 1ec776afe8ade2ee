/*
 * Turns the named descendants of a row widget into pairs of field name and shown text. read()
 * lists them, while value() and accessibleText() look up a single one; they share the filter
 * isField() and the text rule valueOf(). A null row gives an empty result in all three.
 */
#include "kit/tables/RowFields.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace tf::kit::RowFields {

namespace {

QString valueOf(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return label->text();
    }
    if (const auto* field = qobject_cast<const QLineEdit*>(widget)) {
        return field->text();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        // A checkable button gives its state instead of its caption, so the caption does not show
        // up here.
        if (button->isCheckable()) {
            return button->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
        }
        return button->text();
    }
    return widget->accessibleName();
}

// Qt names internal children of its own with this prefix, such as qt_scrollarea_viewport; the
// recursive child search would otherwise list them as fields.
bool isField(const QWidget* widget)
{
    return !widget->objectName().isEmpty() && !widget->objectName().startsWith(QLatin1String("qt_"));
}

const QWidget* fieldNamed(const QWidget* row, const QString& field)
{
    if (!row || field.isEmpty()) {
        return nullptr;
    }
    // When two children share a name, the first one found wins, though read() lists both.
    for (const QWidget* child : row->findChildren<QWidget*>()) {
        if (child->objectName() == field && isField(child)) {
            return child;
        }
    }
    return nullptr;
}

} // namespace

std::vector<std::pair<QString, QString>> read(const QWidget* row)
{
    std::vector<std::pair<QString, QString>> out;
    if (!row) {
        return out;
    }
    for (const QWidget* child : row->findChildren<QWidget*>()) {
        if (isField(child)) {
            out.emplace_back(child->objectName(), valueOf(child));
        }
    }
    return out;
}

QString accessibleText(const QWidget* row, const QString& field)
{
    const QWidget* widget = fieldNamed(row, field);
    if (!widget) {
        return {};
    }
    return widget->accessibleName().isEmpty() ? valueOf(widget) : widget->accessibleName();
}

QString value(const QWidget* row, const QString& field)
{
    const QWidget* widget = fieldNamed(row, field);
    return widget ? valueOf(widget) : QString();
}

} // namespace tf::kit::RowFields
