/*
 * Keeps a chip editor in step with two values its owner holds, the token list and the typed text.
 * Going in, update() compares the owner's tokens with reported_ and rewrites the editor when they
 * differ or a rewrite was asked for. Going out, textChanged() notices a changed number of chips
 * and lets pullTokens() read them back. Setters may call update() again at once, so reported_ has
 * to be right before they run. The height is measured from the owner's values, not from the
 * editor.
 */
#include "app/sharing/TokenField.h"

#include "kit/tokens/TokenEdit.h"

#include <QApplication>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tf::app {

namespace {

// Spaces, tabs and the other space separators; line breaks stay.
QString trimmedBlanks(const QString& text)
{
    const auto blank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blank(text[start])) {
        ++start;
    }
    // For text of blanks alone start has already reached end, so this loop does not run and the
    // result is empty.
    while (end > start && blank(text[end - 1])) {
        --end;
    }
    return text.mid(start, end - start);
}

} // namespace

TokenField::TokenField(Bindings bindings, QWidget* parent)
    : QWidget(parent), bindings_(std::move(bindings)), edit_(new kit::TokenEdit(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    edit_->setPlaceholderText(tr("Name or email address"));
    edit_->setAccessibleName(tr("To:"));
    // Reads suggestions_ at the time of the call, so a list pushed later counts without installing
    // the reader again.
    edit_->setReader([this](const QString& text) -> std::optional<kit::TokenEdit::Chip> {
        const std::optional<Token> token = InviteTokens::token(text, suggestions_);
        if (!token) {
            return std::nullopt;
        }
        return kit::TokenEdit::Chip{box(*token), displayString(*token), editingString(*token)};
    });
    edit_->setCompleter([this](const QString& text) { return InviteTokens::completions(text, suggestions_); });
    connect(edit_, &kit::TokenEdit::textChanged, this, &TokenField::textChanged);
    // With `ending` true every chip is taken and the count of 0 is ignored.
    connect(edit_, &kit::TokenEdit::editingEnded, this, [this] { pullTokens(0, true); });
    // This already calls the owner's tokens and typed getters, so both must work while the field
    // is being constructed.
    fitHeight();
}

QVariant TokenField::box(const Token& token)
{
    return QVariant::fromValue(token);
}

QString TokenField::displayString(const Token& token)
{
    return token.title();
}

QString TokenField::editingString(const Token& token)
{
    switch (token.kind) {
    case Token::Kind::email:
        return token.address;
    case Token::Kind::agent:
        return token.name;
    case Token::Kind::person:
        return token.name + QStringLiteral(" <") + token.address + QLatin1Char('>');
    }
    return token.address;
}

void TokenField::update(QList<InviteSuggestion> suggestions)
{
    suggestions_ = std::move(suggestions);
    const QList<Token> tokens = bindings_.tokens();
    // A change to the owner's typed text alone does not pass this test and leaves the editor as it
    // is; forgetReported() forces the rewrite.
    if (tokens != reported_ || stale_) {
        applying_ = true;
        stale_ = false;
        QList<kit::TokenEdit::Item> items;
        for (const Token& token : tokens) {
            items.append({kit::TokenEdit::Chip{box(token), displayString(token), editingString(token)}, {}});
        }
        const QString typed = bindings_.typed();
        if (!typed.isEmpty()) {
            items.append({std::nullopt, typed});
        }
        // Must run while applying_ is set: otherwise a half-finished exchange would go back to the
        // owner as if the user had typed it.
        edit_->setItems(items);
        reported_ = tokens;
        applying_ = false;
    }
    fitHeight();
}

void TokenField::textChanged()
{
    if (applying_) {
        return;
    }
    const QString text = edit_->editorText();
    const int count = static_cast<int>(text.count(QChar(kit::TokenEdit::chipCharacter)));
    // Each chip is one placeholder character in the text. With two tokens reported, deleting one
    // chip gives a count of 1, and the list is pulled again.
    if (count != reported_.size()) {
        pullTokens(count, false);
    }
    QString typed = text;
    typed.remove(QChar(kit::TokenEdit::chipCharacter));
    // What is left after the chips are taken out can start or end with blanks: a chip followed by
    // " ra " reports "ra".
    typed = trimmedBlanks(typed);
    if (typed != bindings_.typed()) {
        bindings_.setTyped(typed);
    }
    fitHeight();
}

void TokenField::pullTokens(int count, bool ending)
{
    if (applying_) {
        return;
    }
    QList<Token> boxes;
    QStringList plain;
    for (const kit::TokenEdit::Item& item : edit_->items()) {
        if (!item.chip) {
            plain.append(item.text);
        } else if (item.chip->value.canConvert<Token>()) {
            boxes.append(item.chip->value.value<Token>());
        }
    }
    // During editing no more chips are taken than the text showed; the minimum also covers fewer
    // boxes than counted.
    const QList<Token> tokens = ending ? boxes : boxes.mid(0, std::min(count, static_cast<int>(boxes.size())));
    // Comes before setTokens: an owner that answers with update() then finds its tokens equal to
    // reported_, and the editor keeps its caret and text.
    reported_ = tokens;
    if (tokens != bindings_.tokens()) {
        bindings_.setTokens(tokens);
    }
    if (ending) {
        // Plain pieces may stand on both sides of a chip, so "x", a chip and "y" become "x,y".
        const QString text = plain.join(QLatin1Char(','));
        if (text != bindings_.typed()) {
            bindings_.setTyped(text);
        }
    }
}

int TokenField::measureHeight(const QStringList& strings, const std::optional<QFont>& font, int width)
{
    return std::max(22, kit::TokenEdit::heightFor(strings, font.value_or(QApplication::font()), width));
}

int TokenField::oneLineHeight()
{
    static const int height = measureHeight({}, std::nullopt, 1000);
    return height;
}

int TokenField::baselineOffset()
{
    static const int offset = kit::TokenEdit::firstBaseline(QApplication::font());
    return offset;
}

QSize TokenField::sizeFor(std::optional<int> width) const
{
    const int w = width.value_or(300);
    QStringList strings;
    for (const Token& token : bindings_.tokens()) {
        strings.append(displayString(token));
    }
    const QString typed = bindings_.typed();
    if (!typed.isEmpty()) {
        strings.append(typed);
    }
    return {w, measureHeight(strings, edit_->font(), w)};
}

QSize TokenField::sizeHint() const
{
    return sizeFor(width() > 0 ? std::optional(width()) : std::nullopt);
}

void TokenField::fitHeight()
{
    const int height = sizeFor(width() > 0 ? std::optional(width()) : std::nullopt).height();
    // Setting the height can cause a resize, which calls this method again; the comparison ends
    // that round once both limits match.
    if (height != minimumHeight() || height != maximumHeight()) {
        setFixedHeight(height);
    }
}

void TokenField::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitHeight();
}

// The field takes the keyboard one turn after it first shows.
void TokenField::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (focused_) {
        return;
    }
    // Set at the first show, so hiding and showing the field again does not take the focus back.
    focused_ = true;
    // With `this` as context the call is dropped if the field is destroyed first; the window may
    // also have been hidden by then.
    QTimer::singleShot(0, this, [this] {
        if (window()->isVisible()) {
            edit_->setFocus(Qt::OtherFocusReason);
        }
    });
}

} // namespace tf::app
