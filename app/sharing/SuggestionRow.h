#pragma once

#include "core/model/values/InviteSuggestion.h"

#include <QWidget>

class QLabel;

namespace tf::app {

class AppModel;
class SharingAvatar;
class SuggestionToggle;

// One suggested person or agent of the invite sheet: the face, the name
// and its context on one line, and the toggle that adds or removes them.
class SuggestionRow : public QWidget {
    Q_OBJECT

public:
    SuggestionRow(AppModel& model, QWidget* parent = nullptr);

    void show(const InviteSuggestion& suggestion, bool chosen);
    const InviteSuggestion& suggestion() const { return suggestion_; }

    QLabel* nameLabel() const { return name_; }
    QLabel* contextLabel() const { return context_; }
    SuggestionToggle* toggle() const { return toggle_; }

signals:
    void toggled(const InviteSuggestion& suggestion);

private:
    InviteSuggestion suggestion_;
    SharingAvatar* avatar_;
    QLabel* name_;
    QLabel* context_;
    SuggestionToggle* toggle_;
};

} // namespace tf::app
