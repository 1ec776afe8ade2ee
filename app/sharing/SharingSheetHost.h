#pragma once

#include "app/shell/DumpLeaf.h"

#include <QDialog>

namespace tf::app {

class SharingSheetView;
class SharingState;

// The sharing window: a dialog holding the sheet view, as large as the
// sheet, titled and closable only. The window dump reads the sheet's model
// instead of its widgets. Escape, like "Done", asks the state to close.
class SharingSheetHost : public QDialog, public DumpLeaf {
    Q_OBJECT

public:
    explicit SharingSheetHost(SharingState& state, QWidget* parent = nullptr);

    SharingSheetView* view() const { return view_; }
    QString dumpDescription() const override;

    void reject() override;

signals:
    // The window is closing, by its close button or by close().
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    SharingState& state_;
    SharingSheetView* view_;
};

} // namespace tf::app
