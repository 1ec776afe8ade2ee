/*
 * Fills a row's cell from a TaskRowContent. configure() stores the content, and each step after it
 * reads that copy and the palette to set one part of the row; layOut() comes last, when it is
 * settled which parts are visible and how large the tile is. A cell is filled again and again for
 * different to-dos, so a step must also undo what the last one left, by hiding or clearing its
 * widget. Tips and star pictures come from small caches shared by the cells, which have no lock
 * and belong to the GUI thread.
 */
#include "app/tasks/cells/TaskCell.h"

#include "app/shell/AppModel.h"
#include "app/shell/Palette.h"
#include "app/shell/ThemeColor.h"
#include "app/tasks/cells/RowCellColors.h"
#include "app/tasks/cells/TaskTitleLabel.h"
#include "app/views/KindTile.h"
#include "app/views/controls/ChipLabel.h"
#include "app/views/controls/CountChip.h"
#include "app/views/controls/HoverImageButton.h"
#include "app/views/marks/StarRibbon.h"
#include "app/views/marks/ThemeCheckbox.h"
#include "app/views/people/AvatarView.h"
#include "core/present/ItemFilter.h"
#include "kit/actions/KeyChord.h"
#include "kit/desktop/WidgetTexts.h"
#include "kit/text/PlainToolTip.h"

#include <QHash>
#include <QLabel>
#include <QPixmap>
#include <QPointer>

#include <initializer_list>

namespace tf::app {

namespace {

// Who has the to-do open is drawn in this one warm colour in every theme.
const QColor hereInk = QColor::fromRgbF(0.72f, 0.38f, 0.16f, 1);

// Rows ask for the same few tips over and over; each is written once.
QString shortcutTip(const QString& word, const QString& chord)
{
    // The key is the whole tip before conversion, such as "Star (⌘S)", so the same word with
    // another chord is an entry of its own.
    const QString tip = word + QStringLiteral(" (") + chord + QStringLiteral(")");
    static QHash<QString, QString> shown;
    if (const auto found = shown.constFind(tip); found != shown.cend()) {
        return *found;
    }
    // The cache is emptied whole instead of tracking which entry is oldest: a lost tip is just
    // converted again when next asked for.
    if (shown.size() >= 64) {
        shown.clear();
    }
    return *shown.insert(tip, kit::KeyChord::shown(tip));
}

QColor faded(QColor color, double alpha)
{
    // Scales the alpha the colour already has: 0.8 faded by 0.5 becomes 0.4, so a translucent
    // theme colour does not turn more solid.
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

// The star at rest or under the pointer, drawn once per look and kept for
// every row: drawing its paths at each paint of each row costs frames of a
// long list. Bitmaps at one and two pixels per point stay sharp on either
// screen; every mode shows the same picture, as the drawn image does.
QIcon keptRibbon(const kit::DrawnImage& image, const QString& key)
{
    // The key must name everything that changes the picture, its shape and its colours. Two
    // pictures under one key would both show as whichever was drawn first.
    static QHash<QString, QIcon> kept;
    if (const auto found = kept.constFind(key); found != kept.cend()) {
        return *found;
    }
    if (kept.size() >= 64) {
        kept.clear();
    }
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) {
        const QPixmap pixmap = QPixmap::fromImage(image.render(ratio));
        // Given no pixmap for a mode, QIcon lets the style derive one, such as a greyed picture
        // for Disabled. Filling the four modes and two states prevents that; the eight entries per
        // ratio share one bitmap.
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
            for (const QIcon::State state : {QIcon::Off, QIcon::On}) {
                icon.addPixmap(pixmap, mode, state);
            }
        }
    }
    kept.insert(key, icon);
    return icon;
}

QString colourKey(std::initializer_list<QColor> colours)
{
    // Writes each colour as hexadecimal with its alpha, so a faded hover colour differs from the
    // full one. The numbers have no leading zeros, so the slash is needed: without it "1" and "23"
    // would read the same as "12" and "3".
    QString key;
    for (const QColor& colour : colours) {
        key += QString::number(colour.rgba64(), 16) + QLatin1Char('/');
    }
    return key;
}

} // namespace

QFont TaskCell::titleFont(const Palette& palette)
{
    return palette.font(15, QFont::Normal);
}

QFont TaskCell::dueFont(const Palette& palette)
{
    return palette.font(13, QFont::Normal);
}

void TaskCell::configure(const TaskRowContent& content)
{
    // The steps below read content_ and not the argument, so it has to be stored before the first
    // of them runs.
    content_ = content;
    hasContent_ = true;
    const Palette& palette = model_.palette();
    // Comes from the same palette the steps draw with; once it differs from the palette's current
    // key, the cell still wears an old look.
    drawnTheme_ = palette.drawnKey();
    // One start time serves both the box and the title, which keeps the tick and the strike in
    // step. A row that is not completing passes no start to either.
    const std::optional<QDateTime> tickStart = content.state.completing
        ? model_.checkMotion(content.task.id)
        : std::nullopt;
    configureBox(palette, tickStart);
    configureKind(palette);
    configureTitle(palette, tickStart);
    configureMeta(palette);
    configureCounts(palette);
    configureHere(palette);
    configureAssignee();
    configureDue(palette);
    configureStar(palette);
    configureTap();
    kit::WidgetTexts::setAccessibleName(this, content.task.title);
    layOut();
}

void TaskCell::configureBox(const Palette& palette, const std::optional<QDateTime>& tickStart)
{
    check_->setEmpty(themeColor(palette.colors.fillBase));
    check_->setFill(themeColor(palette.colors.solidBase));
    check_->setTick(themeColor(palette.colors.onSolid));
    check_->setCheckState(content_.state.checked ? Qt::Checked : Qt::Unchecked);
    // Called without a start as well, so a cell that moves on to another to-do hands the box an
    // empty start in place of the last one.
    check_->animate(tickStart);
}

void TaskCell::configureKind(const Palette& palette)
{
    const TaskRecord& task = content_.task;
    const bool todo = task.kind() == TaskRecord::Kind::todo;
    check_->setVisible(todo);
    kindTile_->setVisible(!todo);
    // The hidden tile keeps its old content; returning here also spares a to-do the file type read
    // and the request for a picture.
    if (todo) {
        return;
    }
    const bool webLink = task.isWebLink();
    // A web link gets a 28-pixel tile with corners of 4, other items one of 22 with corners of 5.
    // Both fields must be set before layOut() places the tile.
    tileInset_ = webLink;
    tileSide_ = webLink ? 28 : 22;
    kindTile_->setRadius(webLink ? 4 : 5);
    std::optional<QString> fileType;
    // The file type is read from the store, and a failed read must not stop the rest of the row
    // from being filled: the tile then gets no type.
    try {
        fileType = ItemFilter::fileType(task, model_.store());
    } catch (const std::exception&) {
        fileType.reset();
    }
    // The picture may come after the cell is destroyed or shows another item. The QPointer turns
    // null in the first case; for the second the id asked for is passed along, to be compared with
    // the item shown by then.
    QPointer<TaskCell> self(this);
    const QString id = task.id;
    kindTile_->configure(task, fileType, palette, model_, [self, id] {
        if (self) {
            self->pictureArrived(id);
        }
    });
}

void TaskCell::configureTitle(const Palette& palette, const std::optional<QDateTime>& tickStart)
{
    const TaskRowState& state = content_.state;
    TaskTitleLabel::Title title;
    title.text = content_.task.title;
    title.font = titleFont(palette);
    title.struck = state.struck;
    // Struck wins over completing: a row that is both gets the tertiary ink, and its tags are
    // given no link colour.
    if (state.struck) {
        title.ink = themeColor(palette.colors.fgTertiary);
    } else {
        title.ink = themeColor(state.completing ? palette.colors.fgSecondary : palette.colors.fgPrimary);
        title.tags = themeColor(palette.colors.link);
    }
    title_->show(title, tickStart);
    // A struck title has no tags to press.
    if (state.struck) {
        unsetCursor();
    }
}

void TaskCell::configureMeta(const Palette& palette)
{
    QStringList parts;
    // Missing and empty parts are both left out, so "Home" without a detail has no trailing gap,
    // while "Home" and "PDF" are joined by two spaces.
    for (const std::optional<QString>& part : {content_.listName, content_.detail}) {
        if (part && !part->isEmpty()) {
            parts.append(*part);
        }
    }
    meta_->setFont(palette.font(13, QFont::Normal));
    meta_->setText(parts.join(QStringLiteral("  ")));
    meta_->setVisible(!parts.isEmpty());
    // A hidden line takes its ink when it is next shown: a style sheet
    // costs more than the rest of the row.
    if (parts.isEmpty()) {
        return;
    }
    const QColor ink = themeColor(palette.colors.fgSecondary);
    RowCellColors::setInk(meta_, content_.state.completing ? faded(ink, 0.4) : ink);
}

void TaskCell::configureCounts(const Palette& palette)
{
    const QColor secondary = themeColor(palette.colors.fgSecondary);
    const QFont semibold = palette.font(12, QFont::DemiBold);
    // Sets ink and font at each call, because the comments chip changes between the unread look
    // and the plain one and would otherwise keep the bold link colour.
    const auto count = [&](CountChip* chip, const QString& text, const QString& spoken, const QColor& ink,
                           const QFont& font) {
        chip->setFont(font);
        chip->setInk(ink);
        chip->setFill(Qt::transparent);
        chip->setText(text);
        kit::WidgetTexts::setAccessibleName(chip, spoken);
    };

    // The total decides and not the number done, so a to-do with none of three done still shows
    // "0/3".
    chip_->setVisible(content_.subtasksTotal > 0);
    if (content_.subtasksTotal > 0) {
        count(chip_, QStringLiteral("%1/%2").arg(content_.subtasksDone).arg(content_.subtasksTotal),
            tr("%1 of %2 subtasks done").arg(content_.subtasksDone).arg(content_.subtasksTotal), secondary, semibold);
    }
    links_->setVisible(content_.links > 0);
    if (content_.links > 0) {
        count(links_, QString::number(content_.links),
            content_.links == 1 ? tr("1 link") : tr("%1 links").arg(content_.links), secondary, semibold);
    }
    comments_->setVisible(content_.comments > 0);
    if (content_.comments > 0) {
        const bool unread = content_.unreadComments > 0;
        count(comments_, QString::number(content_.comments),
            unread ? tr("%1 comments, %2 new").arg(content_.comments).arg(content_.unreadComments)
                   : tr("%1 comments").arg(content_.comments),
            unread ? themeColor(palette.colors.link) : secondary,
            unread ? palette.font(12, QFont::Bold) : semibold);
    }
}

void TaskCell::configureHere(const Palette& palette)
{
    QStringList initials;
    QStringList spoken;
    for (const ListPresence::Person& person : model_.present()) {
        if (person.open != content_.task.id) {
            continue;
        }
        QString name = model_.userName(person.userID);
        // Besides giving an unknown person a name to show, this keeps the string from being empty
        // when its first character is read below.
        if (name.isEmpty()) {
            name = tr("Someone");
        }
        // A character outside the basic plane, such as an emoji, takes two UTF-16 units; taking
        // one would leave half a pair, which cannot be drawn.
        initials.append(name.left(name.at(0).isHighSurrogate() ? 2 : 1));
        spoken.append(tr("%1 has it open").arg(name));
    }
    herePill_->setVisible(!initials.isEmpty());
    if (initials.isEmpty()) {
        return;
    }
    herePill_->setFont(palette.font(11, QFont::Bold));
    RowCellColors::setInk(herePill_, hereInk);
    herePill_->setText(initials.join(QLatin1Char(' ')) + QStringLiteral(" \u00B7\u00B7\u00B7"));
    kit::WidgetTexts::setAccessibleName(herePill_, spoken.join(QStringLiteral(", ")));
}

void TaskCell::configureAssignee()
{
    const std::optional<QString>& assignee = content_.task.assigneeID;
    assignee_->setVisible(assignee.has_value());
    assignee_->setUserID(assignee);
    assignee_->setAgentStatus(content_.agent ? content_.agent->status : std::nullopt);
    assignee_->setAgentLiveUntil(content_.agent ? content_.agent->liveUntil : std::nullopt);
    assignee_->setAgentTaskID(content_.task.id);
    // An agent's label goes before the assignee's name. With neither, the tip is emptied so that
    // the last to-do's does not stay.
    if (content_.agent) {
        kit::WidgetTexts::setToolTip(assignee_, kit::plainToolTip(content_.agent->label));
    } else if (assignee) {
        kit::WidgetTexts::setToolTip(assignee_, kit::plainToolTip(assigneeTooltip(*assignee)));
    } else {
        kit::WidgetTexts::setToolTip(assignee_, {});
    }
    // A row made only to be read, never shown, tells a person nothing.
    if (!window()->testAttribute(Qt::WA_DontShowOnScreen)) {
        model_.announceAgent(content_.task.id, content_.agent);
    }
}

void TaskCell::configureDue(const Palette& palette)
{
    const std::optional<QString> text = content_.dueText();
    date_->setVisible(text.has_value());
    if (!text) {
        date_->clear();
        return;
    }
    const std::optional<TaskRowContent::Due> due = content_.due();
    // Completing is tested first, so an overdue date turns quiet once its box is ticked. A done
    // row that still shows an overdue date keeps the danger colour. The reference binds to strings
    // inside the palette, without a copy.
    const QString& ink = content_.state.completing ? palette.colors.fgSecondary
        : due && due->tone == DueTone::overdue    ? palette.colors.fgDanger
                                                  : palette.colors.due;
    date_->setFont(dueFont(palette));
    date_->setInk(themeColor(ink));
    date_->setText(*text);
}

void TaskCell::configureStar(const Palette& palette)
{
    const bool starred = content_.task.starred;
    // setStarPictures() depends on these two values alone, so an equal pair means the button
    // already has the right pictures. A picture that came to depend on more would need that in the
    // pair too.
    const std::pair<bool, QString> drawn{starred, palette.drawnKey()};
    if (starDrawn_ != drawn) {
        starDrawn_ = drawn;
        setStarPictures(palette);
    }
    kit::WidgetTexts::setAccessibleName(star_, starred ? tr("Starred") : tr("Star"));
    kit::WidgetTexts::setToolTip(star_, shortcutTip(starred ? tr("Unstar") : tr("Star"), QStringLiteral("⌘S")));
    playStarRibbonInRow(starred ? model_.starMotion(content_.task.id) : std::nullopt, model_.clock().now(), star_,
        palette, MotionContext{&model_.clock(), {}});
}

void TaskCell::setStarPictures(const Palette& palette)
{
    if (content_.task.starred) {
        const QColor ribbon = themeColor(palette.colors.ribbon);
        const QColor hover = faded(ribbon, 0.75);
        const QColor on = themeColor(palette.colors.onRibbon);
        star_->setRest(keptRibbon(starRibbonImage(ribbon, on, ActionMotion::settled.ms),
            QStringLiteral("starred/") + colourKey({ribbon, on})));
        star_->setHover(keptRibbon(starRibbonImage(hover, on, ActionMotion::settled.ms),
            QStringLiteral("starred/") + colourKey({hover, on})));
    } else {
        const QColor rest = themeColor(palette.colors.fillBase);
        const QColor hover = themeColor(palette.colors.fillHover);
        star_->setRest(keptRibbon(unstarredRibbonImage(rest), QStringLiteral("star/") + colourKey({rest})));
        star_->setHover(keptRibbon(unstarredRibbonImage(hover), QStringLiteral("star/") + colourKey({hover})));
    }
}

void TaskCell::configureTap()
{
    QString word;
    switch (content_.state.tap) {
    case CompletionTap::complete:
        word = tr("Complete");
        break;
    case CompletionTap::cancel:
        word = tr("Undo Complete");
        break;
    case CompletionTap::reopen:
        word = tr("Reopen");
        break;
    case CompletionTap::notATodo:
        break;
    }
    kit::WidgetTexts::setAccessibleName(check_, word);
    // Items that are no to-do have no word, and without this test their tip would be a bare "
    // (⌘D)".
    kit::WidgetTexts::setToolTip(check_, word.isEmpty() ? QString() : shortcutTip(word, QStringLiteral("⌘D")));
}

} // namespace tf::app
