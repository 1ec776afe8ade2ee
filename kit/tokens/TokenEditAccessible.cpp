/*
 * Presents the editor to assistive tools as editable text whose first children are its chips. Qt
 * reaches it through the factory that install registers; child then creates chip interfaces on
 * demand and keeps their ids in chips_ by index until the destructor deletes them. A chip
 * interface stores just the editor and an index, so after an edit it speaks for whichever chip now
 * has that index.
 */
#include "kit/tokens/TokenEditAccessible.h"

#include "kit/tokens/TokenEdit.h"

#include <QPointer>

#include <mutex>

namespace tf::kit {

namespace {

// One chip of the editor, found again by its index on every question.
class ChipAccessible : public QAccessibleInterface {
public:
    ChipAccessible(TokenEdit* edit, int index) : edit_(edit), index_(index) {}

    // Turns false once the index has no chip, for example index 2 when two chips are left, or once
    // the editor is gone.
    bool isValid() const override { return edit_ && edit_->chipAt(index_).has_value(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return edit_ ? edit_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(edit_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        const std::optional<TokenEdit::Chip> chip = edit_ ? edit_->chipAt(index_) : std::nullopt;
        return t == QAccessible::Name && chip ? chip->title : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!edit_) {
            return {};
        }
        const QRect local = edit_->chipRect(index_);
        return QRect(edit_->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override { return {}; }

    int index() const { return index_; }
    const TokenEdit* edit() const { return edit_.data(); }

private:
    // Clears itself when the editor is destroyed, so an interface that outlives it answers with
    // empty values.
    QPointer<TokenEdit> edit_;
    int index_;
};

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    // Qt tries the object's own class name first and then those of its base classes, so a subclass
    // of TokenEdit gets this interface too. Returning null passes the question on.
    if (className == QLatin1String(TokenEdit::staticMetaObject.className()) && object && object->isWidgetType()) {
        return new TokenEditAccessible(static_cast<TokenEdit*>(object));
    }
    return nullptr;
}

} // namespace

TokenEditAccessible::TokenEditAccessible(TokenEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

TokenEditAccessible::~TokenEditAccessible()
{
    // Registered interfaces belong to Qt's registry, so they are deleted by id and not directly.
    for (const QAccessible::Id id : std::as_const(chips_)) {
        QAccessible::deleteAccessibleInterface(id);
    }
}

void TokenEditAccessible::install()
{
    static std::once_flag once;
    // Each editor's constructor calls install, but the factory must be registered just once.
    std::call_once(once, [] { QAccessible::installFactory(factory); });
}

TokenEdit* TokenEditAccessible::edit() const
{
    return static_cast<TokenEdit*>(widget());
}

QString TokenEditAccessible::text(QAccessible::Text t) const
{
    if (t != QAccessible::Value) {
        return QAccessibleWidget::text(t);
    }
    QStringList pieces;
    for (const TokenEdit::Item& item : edit()->items()) {
        pieces.append(item.chip ? item.chip->title : item.text.trimmed());
    }
    // Blank text trims to an empty piece and is dropped, so chip "A", a space and chip "B" read
    // "A, B".
    pieces.removeAll(QString());
    return pieces.join(QStringLiteral(", "));
}

QAccessible::State TokenEditAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = true;
    s.multiLine = true;
    return s;
}

int TokenEditAccessible::childCount() const
{
    return edit()->chipCount() + QAccessibleWidget::childCount();
}

QAccessibleInterface* TokenEditAccessible::child(int index) const
{
    const int chips = edit()->chipCount();
    if (index < 0) {
        return nullptr;
    }
    if (index >= chips) {
        // Ordinary child widgets follow the chips: with three chips, index 4 is widget child 1.
        // indexOfChild adds the same offset back.
        return QAccessibleWidget::child(index - chips);
    }
    // Reuses the interface registered for this index, so repeated questions do not pile up new
    // ones.
    if (const auto known = chips_.constFind(index); known != chips_.cend()) {
        return QAccessible::accessibleInterface(*known);
    }
    auto* chip = new ChipAccessible(edit(), index);
    chips_.insert(index, QAccessible::registerAccessibleInterface(chip));
    return chip;
}

int TokenEditAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // A chip of another editor fails the second test, since its index would mean nothing here.
    if (const auto* chip = dynamic_cast<const ChipAccessible*>(child); chip && chip->edit() == edit()) {
        return chip->index();
    }
    const int widgetIndex = QAccessibleWidget::indexOfChild(child);
    return widgetIndex < 0 ? -1 : widgetIndex + edit()->chipCount();
}

} // namespace tf::kit
