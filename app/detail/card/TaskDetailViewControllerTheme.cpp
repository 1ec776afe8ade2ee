/*
 * Colours and fonts the detail pane from a palette, and sizes the comment field to its text.
 * applyThemeIfChanged decides whether applyTheme has to run; applyTheme hands the palette to the
 * pane's views, stores it in detailPalette() and remembers it with the screen's pixel ratio. The
 * comment field's controls are refreshed in a chain: updateSendButton shows or hides the send
 * button, then updateMicButton works out from that which control ends the field, then placeWell is
 * called. fitCommentWell stands apart and asks for a relayout when the measured sizes change.
 */
#include "app/detail/card/TaskDetailViewController.h"

#include "app/detail/card/DetailHeaderView.h"
#include "app/detail/card/DetailText.h"
#include "app/detail/card/DetailTitleField.h"
#include "app/shell/AppModel.h"
#include "app/shell/ThemeColor.h"
#include "app/views/controls/CardView.h"
#include "app/views/controls/FieldWell.h"
#include "app/views/controls/GlassButton.h"
#include "app/views/controls/Hairline.h"
#include "app/views/controls/HoverImageButton.h"
#include "app/views/marks/ThemeCheckbox.h"
#include "kit/desktop/Symbols.h"

#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

namespace tf::app {

using namespace detail;

namespace {

// Each change of a palette or font runs down every child, hundreds of
// comment views included, so only a real change is made.
void setInk(QWidget* view, QPalette::ColorRole role, const QColor& color)
{
    // An equal colour alone does not allow the skip. The role must also be marked as set, since
    // otherwise the match may come from a default rather than from a colour given here.
    if (view->palette().color(role) == color && view->palette().isBrushSet(QPalette::Active, role)) {
        return;
    }
    QPalette p = view->palette();
    p.setColor(role, color);
    view->setPalette(p);
}

void themeGlass(GlassButton* button, const Palette& palette)
{
    button->setGlass(themeColor(palette.colors.bgBase));
    button->setBorder(Qt::transparent);
    button->setInk(themeColor(palette.colors.detailActions));
}

// The height a text takes across `width` in `font`, rounded up.
int textHeight(const QString& text, const QFont& font, double width)
{
    QTextDocument scratch;
    // The default document margin would be added above and below the lines and make the text look
    // taller than it is.
    scratch.setDocumentMargin(0);
    scratch.setDefaultFont(font);
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    scratch.setDefaultTextOption(wrap);
    scratch.setTextWidth(width);
    // An empty text is measured as one letter, so an empty field counts as one line high.
    scratch.setPlainText(text.isEmpty() ? QStringLiteral("X") : text);
    return int(std::ceil(scratch.size().height()));
}

void setFontOf(QWidget* view, const QFont& font)
{
    if (view->font() != font) {
        view->setFont(font);
    }
}

} // namespace

// One palette shared by every caller in the process, handed out by reference so that applyTheme
// can assign to it. It is empty until the first applyTheme.
std::optional<Palette>& detailPalette()
{
    static std::optional<Palette> palette;
    return palette;
}

void TaskDetailViewController::applyTheme(const Palette& palette)
{
    const ColorSet::Colors& c = palette.colors;
    if (!autoFillBackground()) {
        setAutoFillBackground(true);
    }
    setInk(this, QPalette::Window, themeColor(fillsWindow_ ? c.bgRaised : c.bgBase));
    card_->setDrawnTheme(palette.drawnKey());
    card_->setFill(themeColor(c.bgRaised));
    card_->setBorder(Qt::transparent);
    // A card that fills the window has square corners. Otherwise the header's radius of 15 stays
    // one below the card's 16, and the two should be changed together.
    card_->setRadius(fillsWindow_ ? 0 : 16);
    card_->setShadowed(false);
    card_->updateShadow();
    header_->setFill(themeColor(c.bgRaised));
    header_->setCornerRadius(fillsWindow_ ? 0 : 15);
    check_->setEmpty(themeColor(c.fillBase));
    check_->setFill(themeColor(c.solidBase));
    check_->setTick(themeColor(c.onSolid));

    const TextLook title = titleAttributes(palette);
    setFontOf(titleField_, title.font);
    setInk(titleField_, QPalette::Text, themeColor(c.fgPrimary));
    setInk(titleField_, QPalette::Base, Qt::transparent);
    setInk(titleField_, QPalette::PlaceholderText, themeColor(c.fgTertiary));
    titleField_->setPlaceholderText(tr("Title"));
    // The look is stored even when nobody is typing, but it is applied to the field only during an
    // edit.
    titleTypingAttributes() = title;
    if (titleField_->isEditing()) {
        applyTitleTypingAttributes(titleField_);
    }

    commentWell_->setFill(themeColor(c.bgBase));
    setFontOf(commentField_, palette.font(14, QFont::Normal));
    setInk(commentField_, QPalette::Text, themeColor(c.fgPrimary));
    setInk(commentField_, QPalette::Base, Qt::transparent);
    setInk(commentField_, QPalette::PlaceholderText, themeColor(c.detailActions));
    // The icon is a pixmap drawn for one colour and one pixel ratio, so it has to be made again
    // when either changes. This is why themedRatio_ is kept beside the palette.
    micButton_->setRest(QIcon(kit::Symbols::pixmap(QStringLiteral("mic"), QSize(16, 16),
                                                   themeColor(c.detailActions), devicePixelRatioF())));
    // Must come before updateSendButton, which reads its colours and font from here and would
    // otherwise use the previous palette.
    detailPalette() = palette;
    updateSendButton();
    themeGlass(plusButton_, palette);
    themeGlass(optionsButton_, palette);
    commentsRule_->setColor(themeColor(c.borderSubtle));
    themeMentionBar(palette);
    themedWith_ = palette;
    themedRatio_ = devicePixelRatioF();
}

// The send button is refreshed even when the theme is unchanged, because it also follows its own
// enabled state.
void TaskDetailViewController::applyThemeIfChanged(const Palette& palette)
{
    if (themedWith_ == palette && themedRatio_ == devicePixelRatioF()) {
        updateSendButton();
        return;
    }
    applyTheme(palette);
}

void TaskDetailViewController::updateSendButton()
{
    // Before the first applyTheme there is no stored palette, and the model's is used, so model_
    // must be set by then.
    const Palette palette = detailPalette() ? *detailPalette() : model_->palette();
    const bool shown = sendComment_->isEnabled();
    sendComment_->setVisible(shown);
    const QColor ink = themeColor(shown ? palette.colors.buttons : palette.colors.fgSecondary);
    setInk(sendComment_, QPalette::ButtonText, ink);
    setInk(sendComment_, QPalette::WindowText, ink);
    setFontOf(sendComment_, palette.font(13, QFont::DemiBold));
    // Has to follow setVisible above, since the microphone update reads whether the send button is
    // hidden.
    updateMicButton();
}

bool TaskDetailViewController::commentFieldIsEditing() const
{
    return commentField_->hasFocus();
}

void TaskDetailViewController::updateMicButton()
{
    micButton_->setVisible(dictationAvailable_ && (commentHover_ || commentFieldIsEditing()));
    // The send button takes precedence over the microphone, and the plain well is left when both
    // are hidden. isHidden asks for each button's own flag, so the answer is right even while the
    // pane itself is not on screen.
    const FieldEnd end = !sendComment_->isHidden() ? FieldEnd::send
                         : !micButton_->isHidden() ? FieldEnd::mic
                                                   : FieldEnd::well;
    if (end != fieldEnd_) {
        fieldEnd_ = end;
    }
    placeWell();
}

void TaskDetailViewController::fitCommentWell()
{
    // A field not laid out yet can be very narrow, and measuring at that width would wrap the text
    // into far too many lines.
    const double width = std::max(40, commentField_->width());
    const QFont font = commentField_->font();
    const int inset = std::max(0, (barHeight - textHeight(QStringLiteral("X"), font, width)) / 2);
    const int text = textHeight(commentField_->toPlainText(), font, width);
    const int well = std::clamp(2 * inset + text, barHeight, wellCap);
    if (inset == commentFieldInset_ && well == commentWellHeight_) {
        return;
    }
    commentFieldInset_ = inset;
    commentWellHeight_ = well;
    relayout();
}

} // namespace tf::app
