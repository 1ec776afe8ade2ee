#pragma once

#include <QAccessibleWidget>
#include <QHash>

namespace tf::kit {

class TokenEdit;

// What assistive technology reads of a token editor: an editable text whose
// value is its chips' titles and its typed text, with one child per chip
// named by its title, before the editor's own child widgets.
class TokenEditAccessible : public QAccessibleWidget {
public:
    explicit TokenEditAccessible(TokenEdit* edit);
    ~TokenEditAccessible() override;

    // Puts the factory in place once per process.
    static void install();

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

private:
    TokenEdit* edit() const;

    // The chips' interfaces by index, made once and registered.
    mutable QHash<int, QAccessible::Id> chips_;
};

} // namespace tf::kit
