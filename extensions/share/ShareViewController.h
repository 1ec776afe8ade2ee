#pragma once

#include "core/handoff/ListChoice.h"
#include "extensions/share/ShareFields.h"
#include "extensions/share/ShareInput.h"
#include "extensions/share/ShareReader.h"

#include <QDialog>

#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tf::share {

// The share sheet: a heading, the to-do's title, the list to file it in
// and the shared address, with Cancel and Add. Add writes one item into
// the shared inbox; the request then ends, with Add (0) or Cancel (1),
// exactly once. Inputs fill the sheet as they arrive; more can be dropped
// on it.
class ShareViewController : public QDialog {
    Q_OBJECT

public:
    // `base` stands in for the group container (none: the container).
    explicit ShareViewController(std::optional<QString> base = std::nullopt, QWidget* parent = nullptr);

    void readInputs(const std::vector<ShareInput>& inputs);
    std::optional<SharedInbox::Item> proposedItem() const { return fields_.proposedItem(); }

    void add();
    void cancel();
    // None while the request is open.
    std::optional<int> exitCode() const { return exitCode_; }

    QLineEdit* titleField() const { return titleField_; }
    QComboBox* listPopup() const { return listPopup_; }
    QLabel* note() const { return note_; }
    // The note's whole text, before it is cut to its width.
    const QString& noteText() const { return noteText_; }
    QPushButton* addButton() const { return addButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    const ShareReader& reader() const { return reader_; }

signals:
    // Once: 0 after Add, 1 after Cancel.
    void ended(int exitCode);

protected:
    void reject() override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildSheet();
    void selectRememberedList();
    void finishReading();
    void showNote(const QString& text);
    void end(int code);

    std::optional<QString> base_;
    std::vector<SharedInbox::ListChoice> lists_;
    ShareFields fields_;
    ShareReader reader_;
    QLineEdit* titleField_;
    QComboBox* listPopup_;
    QLabel* note_;
    QPushButton* cancelButton_;
    QPushButton* addButton_;
    // The title the sheet proposed last, to tell it from the user's own.
    QString proposedTitle_;
    QString noteText_;
    std::optional<int> exitCode_;
};

} // namespace tf::share
