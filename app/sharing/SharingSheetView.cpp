/*
 * Builds the sheet's widgets once and from then on refreshes them from the SharingState, which
 * holds the data. The state's signals lead to the draw methods: a changed sheet goes through
 * drawSheet, while a changed target, folder or link touches only its own part. Input runs the
 * other way: buttons, menus and Escape call the state, and its signals bring the outcome back to
 * the widgets. Removing someone, leaving and stopping go through setConfirming first, which the
 * SharingConfirmation turns into a question. The widget fixes its own size from an estimate, so
 * whatever changes the estimate must end in drawHeight.
 */
#include "app/sharing/SharingSheetView.h"

#include "app/sharing/AddRowLabel.h"
#include "app/sharing/ClosureMenuItem.h"
#include "app/sharing/InviteLinkSection.h"
#include "app/sharing/PersonRow.h"
#include "app/sharing/SharingConfirmation.h"
#include "app/sharing/SharingState.h"
#include "app/sharing/SheetHeader.h"
#include "app/sharing/SheetLabels.h"
#include "app/views/controls/Hairline.h"
#include "kit/desktop/DesktopColors.h"
#include "kit/desktop/SystemFonts.h"
#include "kit/drawing/ScrollBarStyle.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace tf::app {

SharingSheetView::SharingSheetView(SharingState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    setAutoFillBackground(true);
    tint(this, QPalette::Window, kit::DesktopColors::windowBackground());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    header_ = new SheetHeader(this);
    column->addWidget(header_);

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->verticalScrollBar()->setStyle(kit::ScrollBarStyle::shared());
    // Made without a parent, because setWidget below hands it to the scroll area, which then owns
    // it.
    auto* form = new QWidget;
    form->setAutoFillBackground(false);
    auto* sections = new QVBoxLayout(form);
    sections->setContentsMargins(20, 12, 20, 12);
    sections->setSpacing(14);
    sections->addWidget(buildFolderNote(form));
    sections->addWidget(buildMembers(form));
    link_ = new InviteLinkSection(state_, form);
    sections->addWidget(link_);
    // Takes up the spare room when the form is shorter than the scroll area, as under the minimum
    // height, so the sections stay at the top.
    sections->addStretch();
    scroll_->setWidget(form);
    scroll_->viewport()->setAutoFillBackground(false);
    column->addWidget(scroll_, 1);

    divider_ = new Hairline(this);
    divider_->setColor(kit::DesktopColors::separator());
    column->addWidget(divider_);
    column->addWidget(buildBottomBar());

    confirmation_ = new SharingConfirmation(state_, this, this);
    connect(&state_, &SharingState::sheetChanged, this, &SharingSheetView::drawSheet);
    connect(&state_, &SharingState::targetChanged, this, &SharingSheetView::drawSubject);
    connect(&state_, &SharingState::folderChanged, this, &SharingSheetView::drawFolderNote);
    // The link section was given the state itself, so for the link's signals only the height is
    // left to do here.
    connect(&state_, &SharingState::linkChanged, this, &SharingSheetView::drawHeight);
    connect(&state_, &SharingState::linkProblemChanged, this, &SharingSheetView::drawHeight);
    // The signals report later changes only, so the first drawing is asked for here, once every
    // widget it touches exists.
    drawSheet();
}

// Defined here because the header only declares PersonRow, which is complete in this file when
// rows_ is destroyed.
SharingSheetView::~SharingSheetView() = default;

// Works from the sheet alone and measures no widget. Two members, an add row and a managed link
// give 51 * 3 + 48 + 143 + 165 = 509, and a link problem makes it 531. The link and its problem
// count only when the sheet manages the link.
int SharingSheetView::heightFor(const SharingSheet& sheet, bool hasLink, bool linkProblem)
{
    const int n = static_cast<int>(sheet.rows.size()) + (sheet.adding != SharingSheet::Adding::none ? 1 : 0);
    // A sheet shared through a folder gets 64 more. This goes by throughFolder alone, so the
    // height does not jump when the folder itself arrives and the note appears.
    int h = 51 * n + 32 + 16 + (sheet.throughFolder ? 207 : 143);
    if (sheet.note) {
        h += 22;
    }
    if (sheet.managesLink) {
        h += (hasLink ? 165 : 87) + (linkProblem ? 22 : 0);
    }
    // An empty sheet comes to 191 and is raised to 240; above 720 the form scrolls instead.
    return std::clamp(h, 240, 720);
}

QWidget* SharingSheetView::buildFolderNote(QWidget* form)
{
    folderNote_ = new QWidget(form);
    auto* line = new QHBoxLayout(folderNote_);
    line->setContentsMargins(0, 0, 0, 0);
    folderNoteLabel_ = plainLabel(QString(), folderNote_);
    folderNoteLabel_->setWordWrap(true);
    line->addWidget(folderNoteLabel_, 1);
    openFolder_ = new QPushButton(tr("Open Folder"), folderNote_);
    openFolder_->setFlat(true);
    openFolder_->setCursor(Qt::PointingHandCursor);
    tint(openFolder_, QPalette::ButtonText, kit::DesktopColors::controlAccent());
    connect(openFolder_, &QPushButton::clicked, this, [this] {
        // The folder is looked up at the click, because the state may have none and it is
        // dereferenced on the next line.
        if (state_.folder()) {
            state_.reopen(ShareTarget::folder(*state_.folder()));
        }
    });
    line->addWidget(openFolder_);
    return folderNote_;
}

QWidget* SharingSheetView::buildMembers(QWidget* form)
{
    auto* members = new QWidget(form);
    auto* column = new QVBoxLayout(members);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    heading_ = plainLabel(QString(), members);
    heading_->setFont(kit::SystemFonts::plain(11, QFont::DemiBold));
    tint(heading_, QPalette::WindowText, kit::DesktopColors::secondaryLabel());
    column->addWidget(heading_);
    rowsLayout_ = new QVBoxLayout;
    rowsLayout_->setSpacing(6);
    column->addLayout(rowsLayout_);
    // Rows are matched by id: a new id gets a widget from makeRow, and a known one keeps its
    // widget and is shown the new data. Ids must therefore be unique within a sheet.
    rows_ = std::make_unique<KeptRows<PersonRow, SharingSheet::Row>>(
        rowsLayout_, [](const SharingSheet::Row& row) { return row.id; },
        [this](const SharingSheet::Row& row) { return makeRow(row); },
        [](PersonRow& shown, const SharingSheet::Row& row) { shown.show(row); });
    addButton_ = new QPushButton(members);
    addButton_->setFlat(true);
    addButton_->setMinimumHeight(30);
    // The label placed inside the button is its whole face, so the arrow that Qt draws once a menu
    // is set is turned off.
    addButton_->setStyleSheet(QStringLiteral("QPushButton { text-align: left; border: none; }"
                                             "QPushButton::menu-indicator { image: none; }"));
    auto* face = new QHBoxLayout(addButton_);
    face->setContentsMargins(0, 0, 0, 0);
    connect(addButton_, &QPushButton::clicked, this, &SharingSheetView::addPressed);
    agentMenu_ = new QMenu(this);
    connect(agentMenu_, &QMenu::aboutToShow, this, &SharingSheetView::fillAgentMenu);
    column->addWidget(addButton_);
    note_ = plainLabel(QString(), members);
    note_->setWordWrap(true);
    note_->setFont(kit::SystemFonts::plain(11, QFont::Normal));
    tint(note_, QPalette::WindowText, kit::DesktopColors::secondaryLabel());
    column->addWidget(note_);
    return members;
}

QWidget* SharingSheetView::buildBottomBar()
{
    auto* bar = new QWidget(this);
    auto* line = new QHBoxLayout(bar);
    line->setContentsMargins(20, 14, 20, 14);
    ending_ = new QPushButton(bar);
    ending_->setFlat(true);
    // In a dialog a focused push button would answer Return by default. Turning that off keeps
    // Return from starting to leave or stop sharing.
    ending_->setAutoDefault(false);
    tint(ending_, QPalette::ButtonText, QColor(0xd7, 0x26, 0x1e));
    connect(ending_, &QPushButton::clicked, this, &SharingSheetView::endingPressed);
    line->addWidget(ending_);
    line->addStretch();
    done_ = new QPushButton(tr("Done"), bar);
    done_->setDefault(true);
    connect(done_, &QPushButton::clicked, &state_, &SharingState::close);
    line->addWidget(done_);
    return bar;
}

// Escape arrives here from any child that does not use it. Accepting it stops it before the
// dialog, whose reject() would ask the state to close a second time.
void SharingSheetView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        state_.close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SharingSheetView::drawSheet()
{
    header_->show(state_.sheet().title, state_.subjectName(), state_.target().isFolder());
    drawFolderNote();
    heading_->setText(state_.sheet().heading);
    drawRows();
    drawAddRow();
    note_->setVisible(state_.sheet().note.has_value());
    note_->setText(state_.sheet().note.value_or(QString()));
    link_->setVisible(state_.sheet().managesLink);
    drawEnding();
    drawHeight();
}

void SharingSheetView::drawSubject()
{
    header_->show(state_.sheet().title, state_.subjectName(), state_.target().isFolder());
}

void SharingSheetView::drawFolderNote()
{
    // Both signals that call this matter, since the sheet can say it is shared through a folder
    // before the state has that folder.
    const bool shown = state_.sheet().throughFolder && state_.folder();
    folderNote_->setVisible(shown);
    if (shown) {
        folderNoteLabel_->setText(
            tr("Shared through the folder \u201c") + state_.folder()->title + QStringLiteral("\u201d"));
    }
}

PersonRow* SharingSheetView::makeRow(const SharingSheet::Row& row)
{
    // The callbacks keep the id and not the row. A row is updated in place, so a copy taken now
    // could later carry an old role or name; current() reads what is shown at the time of the
    // action, and when the row has gone the action does nothing.
    const QString id = row.id;
    PersonRow::Actions actions;
    auto current = [this, id]() -> std::optional<SharingSheet::Row> {
        const PersonRow* shown = rows_->find(id);
        return shown ? std::optional(shown->row()) : std::nullopt;
    };
    actions.setRole = [this, current](const QString& role) {
        if (const std::optional<SharingSheet::Row> r = current()) {
            state_.changeRole(*r, role);
        }
    };
    actions.remove = [this, current] {
        if (const std::optional<SharingSheet::Row> r = current()) {
            state_.setConfirming(SharingState::Confirmation::remove(*r));
        }
    };
    actions.report = [this, current] {
        if (const std::optional<SharingSheet::Row> r = current()) {
            state_.report(*r);
        }
    };
    return new PersonRow(state_.model(), row, std::move(actions), this);
}

void SharingSheetView::drawRows()
{
    rows_->draw(state_.sheet().rows);
}

std::vector<PersonRow*> SharingSheetView::rows() const
{
    return rows_->rows();
}

void SharingSheetView::drawAddRow()
{
    const SharingSheet::Adding adding = state_.sheet().adding;
    addButton_->setVisible(adding != SharingSheet::Adding::none);
    // The label, menu and enabled state are made again only when the kind of adding changes;
    // drawnAdding_ starts empty, so the first draw always goes through. The invite sheet's opener
    // is thus read at that moment and has to be set before a sheet offers people.
    if (adding == drawnAdding_) {
        return;
    }
    drawnAdding_ = adding;
    delete addLabel_;
    // Cleared at once, because the return for "none" below would otherwise leave addLabel()
    // pointing at a deleted widget.
    addLabel_ = nullptr;
    addButton_->setMenu(adding == SharingSheet::Adding::agents ? agentMenu_ : nullptr);
    if (adding == SharingSheet::Adding::none) {
        return;
    }
    addLabel_ = new AddRowLabel(adding == SharingSheet::Adding::people ? tr("Invite People") : tr("Add Agent"),
        addButton_);
    addButton_->layout()->addWidget(addLabel_);
    addButton_->setAccessibleName(addLabel_->title());
    const bool canInvite = adding != SharingSheet::Adding::people || inviteSheetOpener();
    addButton_->setEnabled(canInvite);
    addButton_->setToolTip(canInvite ? QString() : tr("Inviting people by address isn't available yet"));
}

std::function<void(SharingSheetView&)>& SharingSheetView::inviteSheetOpener()
{
    // One opener serves every sheet in the process; assigning an empty function takes it away
    // again.
    static std::function<void(SharingSheetView&)> opener;
    return opener;
}

void SharingSheetView::fillAgentMenu()
{
    // Filled each time it opens, so the agents offered fit the sheet as it is then. clear() also
    // deletes the old items, which the menu owns.
    agentMenu_->clear();
    for (const Agent& agent : state_.agentsToAdd()) {
        // Copied for the closure, since the loop's agent is gone by the time an item is picked.
        const QString id = agent.user.id;
        agentMenu_->addAction(new ClosureMenuItem(agent.user.name,
            [this, id] { state_.addAgent(id, QStringLiteral("editor")); }, agentMenu_));
    }
}

void SharingSheetView::addPressed()
{
    if (state_.sheet().adding == SharingSheet::Adding::people && inviteSheetOpener()) {
        state_.setInviting(true);
        inviteSheetOpener()(*this);
    }
}

void SharingSheetView::drawEnding()
{
    const std::optional<SharingSheet::Ending>& ending = state_.sheet().ending;
    ending_->setVisible(ending.has_value());
    if (!ending) {
        return;
    }
    if (ending->kind == SharingSheet::Ending::Kind::stopSharing) {
        ending_->setText(tr("Stop Sharing\u2026"));
    } else {
        ending_->setText(state_.sheet().subject == SharingSheet::Subject::folder ? tr("Leave Folder\u2026")
                                                                                  : tr("Leave List\u2026"));
    }
}

void SharingSheetView::endingPressed()
{
    // Read again at the press, so the question fits the sheet now shown. Only leaving needs the
    // membership's id.
    const std::optional<SharingSheet::Ending>& ending = state_.sheet().ending;
    if (!ending) {
        return;
    }
    state_.setConfirming(ending->kind == SharingSheet::Ending::Kind::stopSharing
            ? SharingState::Confirmation::stopSharing()
            : SharingState::Confirmation::leave(ending->membershipID));
}

void SharingSheetView::drawHeight()
{
    setFixedSize(sheetWidth, heightFor(state_.sheet(), state_.hasLink(), state_.linkProblem().has_value()));
}

} // namespace tf::app
