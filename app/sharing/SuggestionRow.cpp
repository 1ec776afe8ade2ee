/*
 * Shows one invite suggestion as avatar, name, context and toggle, and keeps the suggestion so
 * that a click can report it. show() refills the row in place, so one row can serve changing
 * suggestions.
 */
#include "app/sharing/SuggestionRow.h"

#include "app/sharing/SharingAvatar.h"
#include "app/sharing/SuggestionToggle.h"
#include "kit/desktop/DesktopColors.h"
#include "kit/desktop/SystemFonts.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tf::app {

SuggestionRow::SuggestionRow(AppModel& model, QWidget* parent)
    : QWidget(parent), avatar_(new SharingAvatar(model, 26, this)), name_(new QLabel(this)),
      context_(new QLabel(this)), toggle_(new SuggestionToggle(this))
{
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 2, 0, 2);
    line->setSpacing(10);
    line->addWidget(avatar_);
    auto* texts = new QHBoxLayout;
    texts->setSpacing(6);
    name_->setTextFormat(Qt::PlainText);
    texts->addWidget(name_, 0, Qt::AlignBaseline);
    context_->setTextFormat(Qt::PlainText);
    context_->setFont(kit::SystemFonts::plain(10, QFont::Normal));
    // Ignoring the size hint keeps a long context from widening the row; it gets just the width
    // the name leaves over.
    context_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QPalette palette = context_->palette();
    palette.setColor(QPalette::WindowText, kit::DesktopColors::secondaryLabel());
    context_->setPalette(palette);
    texts->addWidget(context_, 1, Qt::AlignBaseline);
    line->addLayout(texts, 1);
    line->addWidget(toggle_);
    // Reads the suggestion at click time, so the signal carries the one shown last.
    connect(toggle_, &SuggestionToggle::clicked, this, [this] { emit toggled(suggestion_); });
}

void SuggestionRow::show(const InviteSuggestion& suggestion, bool chosen)
{
    if (!(suggestion == suggestion_)) {
        suggestion_ = suggestion;
        avatar_->show(suggestion.userID, suggestion.name);
        name_->setText(suggestion.name);
        context_->setText(suggestion.context);
    }
    // Outside the comparison, because the choice can change while the suggestion stays the same.
    toggle_->show(chosen, suggestion.name);
}

} // namespace tf::app
