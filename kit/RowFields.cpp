/*
 * Reads the named widgets inside a row as pairs of object name and text, so a row can be inspected
 * without knowing its widget classes.
 */
#include "kit/RowFields.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace tf::kit::RowFields {

namespace {

// Needs a non-null widget. A checkable button gives its state instead of its caption, and a widget
// of another kind falls back to its accessible name.
QString valueOf(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return label->text();
    }
    if (const auto* field = qobject_cast<const QLineEdit*>(widget)) {
        return field->text();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        if (button->isCheckable()) {
            return button->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
        }
        return button->text();
    }
    return widget->accessibleName();
}

} // namespace

std::vector<std::pair<QString, QString>> read(const QWidget* row)
{
    std::vector<std::pair<QString, QString>> out;
    if (!row) {
        return out;
    }
    // The search is recursive, so nested widgets count too. Names starting with "qt_" are ones Qt
    // gives its own inner widgets.
    for (const QWidget* child : row->findChildren<QWidget*>()) {
        if (!child->objectName().isEmpty() && !child->objectName().startsWith(QLatin1String("qt_"))) {
            out.emplace_back(child->objectName(), valueOf(child));
        }
    }
    return out;
}

QString value(const QWidget* row, const QString& field)
{
    // The first match wins; a missing field and an empty one both give an empty string.
    for (const auto& [name, text] : read(row)) {
        if (name == field) {
            return text;
        }
    }
    return {};
}

} // namespace tf::kit::RowFields
