/*
 * Finds the first text baseline of a widget by its kind. Labels are worked out from their
 * alignment, buttons and combo boxes from the rectangle the current style gives their text, and
 * segmented controls report their own. Other widgets are searched child by child, recursively,
 * with -1 passed up as "no text". Results depend on current sizes and positions, so a widget has
 * to be laid out before it is asked.
 */
#include "kit/controls/FirstBaseline.h"

#include "kit/controls/SegmentedControl.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace tf::kit {
namespace {

// A single line drawn centred in `box`, as the styles draw button and
// combo box texts.
int centredBaseline(const QRect& box, const QFontMetrics& metrics)
{
    // In a box 24 high starting at 0, a font of height 16 and ascent 12 leaves 4 above the text,
    // so the baseline is at 16.
    return box.top() + (box.height() - metrics.height()) / 2 + metrics.ascent();
}

int labelBaseline(const QLabel& label)
{
    if (label.text().isEmpty()) {
        return -1;
    }
    const QRect box = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(), -label.margin());
    const QFontMetrics metrics = label.fontMetrics();
    const Qt::Alignment vertical = label.alignment() & Qt::AlignVertical_Mask;
    if (vertical & Qt::AlignTop) {
        return box.top() + metrics.ascent();
    }
    if (vertical & Qt::AlignBottom) {
        // QRect::bottom() is top + height - 1, so 1 is added to reach the real lower edge.
        return box.bottom() + 1 - metrics.descent();
    }
    // A wrapping label centres its whole text; its first line sits at the
    // top of that block.
    const int lines = label.wordWrap() ? label.heightForWidth(label.width()) / std::max(1, metrics.lineSpacing()) : 1;
    // With no margin, a wrapped height of 48 and a line spacing of 16 count as three lines, so the
    // block is 48 high; in a box of 60 its first line starts 6 below the top.
    const int block = lines > 1 ? label.heightForWidth(label.width()) - 2 * label.margin() : metrics.height();
    return box.top() + (box.height() - block) / 2 + metrics.ascent();
}

int checkBaseline(const QAbstractButton& button, QStyle::SubElement contents)
{
    QStyleOptionButton option;
    // Copies the widget's rectangle, state and font metrics, from which the style computes the
    // subelement.
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    return centredBaseline(button.style()->subElementRect(contents, &option, &button), button.fontMetrics());
}

int pushBaseline(const QPushButton& button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    if (button.text().isEmpty()) {
        return -1;
    }
    return centredBaseline(button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button),
        button.fontMetrics());
}

int comboBaseline(const QComboBox& box)
{
    QStyleOptionComboBox option;
    option.initFrom(&box);
    option.editable = box.isEditable();
    option.frame = box.hasFrame();
    option.currentText = box.currentText();
    // Only the edit field counts, leaving out the frame and the arrow as the style draws them.
    const QRect field
        = box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box);
    return centredBaseline(field, box.fontMetrics());
}

int childBaseline(const QWidget& widget)
{
    for (QObject* object : widget.children()) {
        auto* child = qobject_cast<QWidget*>(object);
        // isHidden() stays false for a child that merely waits for its parent to be shown, so this
        // also works before the window appears.
        if (!child || child->isHidden() || child->isWindow()) {
            continue;
        }
        const int inner = firstBaseline(*child);
        if (inner >= 0) {
            // The child's answer is relative to its own top: a baseline of 15 in a child at y 8 is
            // 23 here. Each level of nesting adds its offset the same way.
            return child->y() + inner;
        }
    }
    return -1;
}

} // namespace

int firstBaseline(const QWidget& widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        return labelBaseline(*label);
    }
    if (const auto* chip = qobject_cast<const SegmentedControl*>(&widget)) {
        return chip->count() > 0 ? chip->firstBaseline() : -1;
    }
    if (const auto* check = qobject_cast<const QCheckBox*>(&widget)) {
        return checkBaseline(*check, QStyle::SE_CheckBoxContents);
    }
    if (const auto* radio = qobject_cast<const QRadioButton*>(&widget)) {
        return checkBaseline(*radio, QStyle::SE_RadioButtonContents);
    }
    if (const auto* push = qobject_cast<const QPushButton*>(&widget)) {
        return pushBaseline(*push);
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(&widget)) {
        return comboBaseline(*combo);
    }
    // What scrolls has no line of its own to stand on.
    if (qobject_cast<const QAbstractScrollArea*>(&widget)) {
        return -1;
    }
    return childBaseline(widget);
}

} // namespace tf::kit
