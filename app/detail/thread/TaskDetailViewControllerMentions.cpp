/*
 * Offers names to mention while a comment is being typed, and writes the chosen one into the text.
 * updateMentionBar finds the mention being typed at the caret, builds a button for each offered
 * name and stores the typing state; pickMention uses that state to complete the text, and
 * dismissMentions drops it. Names and member details are read from the store on demand and kept
 * for one list at a time.
 */
#include "app/detail/card/TaskDetailViewController.h"
#include "app/detail/thread/MentionButton.h"
#include "app/shell/AppModel.h"
#include "app/shell/ThemeColor.h"
#include "core/model/values/Text.h"
#include "core/present/ForgivingRead.h"
#include "core/present/MentionStore.h"

#include <QLayout>
#include <QPushButton>
#include <QTextEdit>

namespace tf::app {

using namespace detail;

// Reads the names once per list and keeps them, since this is asked for while typing. Asking for
// another list drops both names and members, so a returned reference must not be held across such
// a call. A failed read is kept as an empty list.
const QStringList& TaskDetailViewController::listMentionNames(const QString& listID)
{
    if (mentionReads_.listID != listID) {
        mentionReads_ = MentionReads{listID, {}, {}};
    }
    if (!mentionReads_.names) {
        const QString me = model_->account().userID;
        mentionReads_.names =
            present::orFailed([&] { return present::mentionNames(model_->store(), listID, me); }).value_or(QStringList());
    }
    return *mentionReads_.names;
}

const std::map<QString, MemberName>& TaskDetailViewController::listMentionMembers(const QString& listID)
{
    if (mentionReads_.listID != listID) {
        mentionReads_ = MentionReads{listID, {}, {}};
    }
    // Filled separately from the names, so member details are not read until there is an offer to
    // show.
    if (!mentionReads_.members) {
        const QString me = model_->account().userID;
        mentionReads_.members = present::orFailed([&] {
                                    return present::mentionMembers(model_->store(), listID, me);
                                }).value_or(std::map<QString, MemberName>());
    }
    return *mentionReads_.members;
}

void TaskDetailViewController::updateMentionBar()
{
    if (!model_) {
        return;
    }
    const QString text = commentField_->toPlainText();
    // Without editing focus the caret is taken to be at the end of the text. With a selection, its
    // start counts.
    const qsizetype at = commentFieldIsEditing() ? std::clamp<qsizetype>(commentField_->textCursor().selectionStart(), 0, text.size())
                                                 : text.size();
    // Qt counts UTF-16 units, while Mention works in characters; pickMention converts the other
    // way.
    const qsizetype caret = Text::characterCount(text.left(at));
    std::optional<Mention::Typing> typing;
    QStringList offered;
    std::map<QString, MemberName> none;
    const std::map<QString, MemberName>* members = &none;
    if (task_) {
        typing = Mention::typing(text, caret);
        if (typing) {
            const QStringList& names = listMentionNames(task_->listID);
            for (qsizetype index : Mention::offers(typing->query, names)) {
                if (std::size_t(offered.size()) == offerCap) {
                    break;
                }
                offered.append(names.at(index));
            }
        }
        if (!offered.isEmpty()) {
            members = &listMentionMembers(task_->listID);
        }
    }
    // Kept only while something is offered, so pickMention has nothing to complete when the bar is
    // empty.
    mentionTyping_ = offered.isEmpty() ? std::nullopt : typing;
    QLayout* row = mentionBar_->layout();
    // Taking an item out of the layout hands it over without its widget, so both are deleted here
    // before the new row is built.
    while (QLayoutItem* item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const Palette& palette = model_->palette();
    for (const QString& name : offered) {
        const auto member = members->find(name);
        const bool known = member != members->end();
        auto* button = new MentionButton(name, known ? member->second.owner : std::nullopt, mentionBar_);
        button->setAccessibleName(tr("Mention %1").arg(known ? member->second.spoken : name));
        connect(button, &QPushButton::clicked, this, [this, name] { pickMention(name); });
        row->addWidget(button);
    }
    // Has to follow the loop, because it styles the buttons it finds as children of the bar.
    themeMentionBar(palette);
    mentionBar_->setVisible(!offered.isEmpty());
    if (!offered.isEmpty()) {
        mentionBar_->raise();
        placeOverlays();
    }
}

void TaskDetailViewController::themeMentionBar(const Palette& palette)
{
    for (MentionButton* button : mentionBar_->findChildren<MentionButton*>(Qt::FindDirectChildrenOnly)) {
        button->setFont(palette.font(13, QFont::Medium));
        button->setLook(themeColor(palette.colors.fillBase), themeColor(palette.colors.fgPrimary),
                        themeColor(palette.colors.fgSecondary));
    }
}

void TaskDetailViewController::pickMention(const QString& name)
{
    // Without a stored typing state there is no place in the text to complete, so the pick is
    // ignored.
    if (!mentionTyping_ || name.isEmpty()) {
        return;
    }
    const Mention::Completed done = Mention::complete(commentField_->toPlainText(), *mentionTyping_, name);
    const bool editing = commentFieldIsEditing();
    {
        // Replacing the text would emit textChanged. With signals blocked, the send button and the
        // well's size are updated by hand at the end.
        const QSignalBlocker quiet(commentField_);
        commentField_->setPlainText(done.text);
    }
    if (editing) {
        setCommentCaret(Text::offsetAfterCharacters(done.text, done.caret));
    } else {
        // Focus goes to the field first, then the caret is set past the completed mention, so
        // typing can carry on from there.
        commentField_->setFocus(Qt::OtherFocusReason);
        setCommentCaret(Text::offsetAfterCharacters(done.text, done.caret));
    }
    dismissMentions();
    sendComment_->setEnabled(true);
    updateSendButton();
    fitCommentWell();
}

void TaskDetailViewController::setCommentCaret(qsizetype utf16)
{
    QTextCursor cursor = commentField_->textCursor();
    // The document counts a closing paragraph mark as a character, so the last valid position is
    // one less: "hi" counts 3 and the caret may reach 2.
    cursor.setPosition(int(std::clamp<qsizetype>(utf16, 0, commentField_->document()->characterCount() - 1)));
    commentField_->setTextCursor(cursor);
}

// The typing state goes together with the bar, so a pick arriving afterwards changes nothing.
void TaskDetailViewController::dismissMentions()
{
    mentionTyping_.reset();
    mentionBar_->hide();
}

} // namespace tf::app
