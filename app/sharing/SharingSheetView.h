#pragma once

#include "app/sharing/KeptRows.h"
#include "core/accounts/SharingSheet.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace tf::app {

class AddRowLabel;
class Hairline;
class InviteLinkSection;
class PersonRow;
class SharingConfirmation;
class SharingState;
class SheetHeader;

// The sharing sheet of one list or shared folder, 440 points wide and as
// tall as its estimate: the header, the folder note, the members with their
// add row and note, the link section, and the bottom bar with the ending and
// "Done". The form scrolls inside when the estimate is short. It keeps no
// data: each of the state's signals redraws only the parts that read that
// property, rows are kept by their id, and an equal sheet makes no widgets.
class SharingSheetView : public QWidget {
    Q_OBJECT

public:
    explicit SharingSheetView(SharingState& state, QWidget* parent = nullptr);
    ~SharingSheetView() override;

    static constexpr int sheetWidth = 440;
    // The height for a sheet, whether a link exists and a problem shows.
    static int heightFor(const SharingSheet& sheet, bool hasLink, bool linkProblem);

    SharingState& state() const { return state_; }
    SheetHeader* header() const { return header_; }
    QScrollArea* form() const { return scroll_; }
    QWidget* folderNote() const { return folderNote_; }
    QLabel* folderNoteLabel() const { return folderNoteLabel_; }
    QPushButton* openFolderButton() const { return openFolder_; }
    QLabel* membersHeading() const { return heading_; }
    // The member rows in sheet order.
    std::vector<PersonRow*> rows() const;
    // The add row's button, hidden while the sheet offers nothing to add.
    QPushButton* addButton() const { return addButton_; }
    AddRowLabel* addLabel() const { return addLabel_; }
    QLabel* noteLabel() const { return note_; }
    InviteLinkSection* linkSection() const { return link_; }
    QPushButton* endingButton() const { return ending_; }
    QPushButton* doneButton() const { return done_; }
    SharingConfirmation* confirmation() const { return confirmation_; }

    // Shows the invite sheet over this one once "Invite People" set the
    // state inviting; until it is set, "Invite People" is disabled.
    static std::function<void(SharingSheetView&)>& inviteSheetOpener();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildFolderNote(QWidget* form);
    QWidget* buildMembers(QWidget* form);
    QWidget* buildBottomBar();
    void drawSheet();
    void drawSubject();
    void drawFolderNote();
    void drawRows();
    void drawAddRow();
    void drawEnding();
    void drawHeight();
    PersonRow* makeRow(const SharingSheet::Row& row);
    void fillAgentMenu();
    void addPressed();
    void endingPressed();

    SharingState& state_;
    SheetHeader* header_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* folderNote_ = nullptr;
    QLabel* folderNoteLabel_ = nullptr;
    QPushButton* openFolder_ = nullptr;
    QLabel* heading_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    std::unique_ptr<KeptRows<PersonRow, SharingSheet::Row>> rows_;
    QPushButton* addButton_ = nullptr;
    AddRowLabel* addLabel_ = nullptr;
    QMenu* agentMenu_ = nullptr;
    std::optional<SharingSheet::Adding> drawnAdding_;
    QLabel* note_ = nullptr;
    InviteLinkSection* link_ = nullptr;
    Hairline* divider_ = nullptr;
    QPushButton* ending_ = nullptr;
    QPushButton* done_ = nullptr;
    SharingConfirmation* confirmation_ = nullptr;
};

} // namespace tf::app
