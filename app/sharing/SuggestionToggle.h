#pragma once

#include <QAbstractButton>

namespace tf::app {

// The round button of a suggested invitee: a plus on a quiet circle, or a
// white checkmark on the accent colour once the invitee is chosen.
class SuggestionToggle : public QAbstractButton {
    Q_OBJECT

public:
    explicit SuggestionToggle(QWidget* parent = nullptr);

    static constexpr int diameter = 22;

    // The look and the accessible label ("Add " or "Remove " and the name).
    void show(bool chosen, const QString& name);
    bool chosen() const { return chosen_; }
    // "checkmark" or "plus".
    QString symbolName() const;

    QSize sizeHint() const override { return {diameter, diameter}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool chosen_ = false;
};

} // namespace tf::app
