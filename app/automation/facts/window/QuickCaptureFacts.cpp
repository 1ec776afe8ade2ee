/*
 * Turns the quick-capture card's widgets into one flat JSON object, reading them at call time and
 * keeping nothing between calls. The helpers for the picture and the buttons accept null and
 * answer with an empty string or false, so a card that lacks one of those parts still yields the
 * full set of keys. The second entry point serves a wait and answers only "yes" or "not yet".
 */
#include "app/automation/facts/window/QuickCaptureFacts.h"

#include "app/automation/Settle.h"
#include "app/automation/windows/SnapshotDialogs.h"
#include "app/capture/CapturePicture.h"
#include "app/capture/QuickCapturePanel.h"
#include "kit/text/LineLimitedLabel.h"

#include <QComboBox>
#include <QJsonArray>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>

namespace tf::app {

namespace {

// Width "x" height in points, each as a decimal with a fraction: "48.0x32.0".
QString pictureSize(const CapturePicture* picture)
{
    if (!picture) {
        return {};
    }
    QSizeF size;
    switch (picture->shows()) {
    case CapturePicture::Shows::nothing:
        return {};
    case CapturePicture::Shows::symbol:
        size = QSizeF(CapturePicture::symbolSide, CapturePicture::symbolSide);
        break;
    case CapturePicture::Shows::pageImage:
    case CapturePicture::Shows::siteIcon:
        // Points, not pixels: a 96 by 64 pixel image with a device pixel ratio of 2 gives 48 by
        // 32.
        size = picture->image().deviceIndependentSize();
        break;
    }
    return Settle::secondsText(size.width()) + QLatin1Char('x') + Settle::secondsText(size.height());
}

// The button a key presses: Return the default button, any key its shortcut.
bool pressedBy(const QPushButton* button, Qt::Key key)
{
    if (!button) {
        return false;
    }
    // The sequence carries no modifiers, so a shortcut of Ctrl+Return does not match Return. Being
    // the default button counts for Return alone; Escape needs a shortcut of its own.
    return button->shortcut() == QKeySequence(key) || (key == Qt::Key_Return && button->isDefault());
}

QString title(const QPushButton* button)
{
    return button ? SnapshotDialogs::buttonTitle(button) : QString();
}

QJsonArray hints(const QuickCapturePanel& panel)
{
    QJsonArray out;
    // The const_cast only satisfies the parameter type; the loop just reads the fields.
    for (QWidget* field : SnapshotDialogs::textFields(const_cast<QuickCapturePanel*>(&panel))) {
        const QString text = SnapshotDialogs::fieldText(field);
        if (text.contains(QStringLiteral("esc")) || text.contains(QChar(0x21A9))) {
            out.append(text);
        }
    }
    return out;
}

} // namespace

QJsonObject quickCaptureFacts(const QuickCapturePanel& panel)
{
    // isHidden() asks about the row itself and not its ancestors, so a row in a window that is off
    // screen can still count as shown.
    const bool previewShown = panel.previewRow() && !panel.previewRow()->isHidden();
    const QComboBox* lists = panel.lists();
    QJsonObject facts;
    // A site text left in a hidden preview is reported as empty.
    facts.insert(QStringLiteral("site"), previewShown && panel.site() ? panel.site()->text() : QString());
    facts.insert(QStringLiteral("description"), panel.about() ? panel.about()->text() : QString());
    facts.insert(QStringLiteral("picture"), pictureSize(panel.picture()));
    facts.insert(QStringLiteral("default_button"), title(panel.addButton()));
    // The add button is reported as the default whatever its state; this flag tells whether Return
    // really presses it.
    facts.insert(QStringLiteral("default_key"), pressedBy(panel.addButton(), Qt::Key_Return));
    facts.insert(QStringLiteral("cancel_button"), title(panel.cancelButton()));
    facts.insert(QStringLiteral("cancel_key"), pressedBy(panel.cancelButton(), Qt::Key_Escape));
    // The index is -1 while nothing is chosen.
    facts.insert(QStringLiteral("list"), lists && lists->currentIndex() >= 0 ? lists->currentText() : QString());
    facts.insert(QStringLiteral("hints"), hints(panel));
    return facts;
}

std::optional<bool> quickCaptureHasAbout(const QuickCapturePanel* panel)
{
    // A null panel, a missing label and an empty text all give nullopt; false is never returned.
    if (panel && panel->about() && !panel->about()->text().isEmpty()) {
        return true;
    }
    return std::nullopt;
}

} // namespace tf::app
