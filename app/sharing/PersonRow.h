#pragma once

#include "core/accounts/SharingSheet.h"

#include <QWidget>

#include <functional>

class QLabel;
class QMenu;
class QToolButton;

namespace tf::app {

class AppModel;
class SharingAvatar;

// One member of the sharing sheet: face, name, detail, "You", and the
// options menu with the roles the user may give, removal and reporting.
// It keeps no state beyond the row it shows; its actions are the sheet's.
class PersonRow : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void(const QString& role)> setRole;
        std::function<void()> remove;
        // None: no report item.
        std::function<void()> report;
    };

    PersonRow(AppModel& model, SharingSheet::Row row, Actions actions, QWidget* parent = nullptr);

    // Redraws only when the row differs from the one shown.
    void show(const SharingSheet::Row& row);
    const SharingSheet::Row& row() const { return row_; }

    // "Remove " and the name's first word, or "Cancel Invitation" for an
    // invitation, with the ellipsis.
    static QString removeTitle(const SharingSheet::Row& row);
    // The menu shows for the row's own choices, or to report someone else.
    bool offersMenu() const;

    QLabel* nameLabel() const { return name_; }
    QLabel* detailLabel() const { return detail_; }
    QLabel* youLabel() const { return you_; }
    QToolButton* optionsButton() const { return options_; }
    QMenu* menu() const { return menu_; }
    SharingAvatar* avatar() const { return avatar_; }

private:
    void draw();
    void fillMenu();

    SharingSheet::Row row_;
    Actions actions_;
    SharingAvatar* avatar_;
    QLabel* name_;
    QLabel* detail_;
    QLabel* you_;
    QMenu* menu_;
    QToolButton* options_;
};

} // namespace tf::app
