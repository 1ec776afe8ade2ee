#pragma once

#include "kit/text/ElidedLabel.h"
#include "kit/text/TextRange.h"

#include <optional>

namespace tf::app::detail {

// A one-line label of plain text, elided at its end, with one stretch of
// it drawn fainter than the rest: the owner after an agent's name in a
// comment's meta line.
class MetaLineLabel : public kit::ElidedLabel {
    Q_OBJECT

public:
    explicit MetaLineLabel(QWidget* parent = nullptr);

    // The text and the stretch of it drawn at `fainter` times the ink's
    // alpha; none draws it all alike.
    void setLine(const QString& text, std::optional<kit::TextRange> faint);
    const std::optional<kit::TextRange>& faint() const { return faint_; }

    static constexpr double fainter = 0.7;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<kit::TextRange> faint_;
};

} // namespace tf::app::detail
