// The General, Lists and Appearance tabs.

#include "app/settings/SettingsWindowController.h"

#include "app/settings/SettingsTabs.h"
#include "app/settings/ThemeGrid.h"
#include "app/shell/AppModel.h"
#include "core/handoff/SharedInbox.h"
#include "core/themes/Appearance.h"
#include "kit/controls/SegmentedControl.h"
#include "kit/desktop/Symbols.h"
#include "kit/text/ElidedLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace tf::app {
namespace {

// Fills three tabs with rows and makes the controls the shared row functions do not cover.
// Settings kept in the store get a check box, pop-up or chip under their key, and reload puts the
// stored values in later. The capture hot key and the snapshot box belong to this computer
// instead: they read their value from machine() or its container while being built and are not
// registered for reload. In the Appearance tab the chips have to be added before the rows that
// place them.
QWidget* sideBySide(QWidget* first, QWidget* second, int spacing)
{
    auto* pair = new QWidget;
    auto* row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    row->addWidget(first, 0, Qt::AlignVCenter);
    row->addWidget(second, 0, Qt::AlignVCenter);
    // Takes the spare width, so the two widgets stay together at the left.
    row->addStretch();
    return pair;
}

// Shows the text as given, whereas addPopUpRow puts a colon after its labels.
QLabel* plainLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    return label;
}

} // namespace

void SettingsWindowController::addGeneralRows(Rows& rows)
{
    addCheckboxRow(rows, QStringLiteral("smart_dates"), tr("Offer dates typed in new to-dos (“tomorrow at 5pm”)"));
    rows.emplace_back(plainLabel(tr("Push notifications:")), pushRow());
    addCheckboxRow(rows, QStringLiteral("email_notifications"), tr("Email me when I’m away"), tr("Email notifications"));
    addCheckboxRow(rows, QStringLiteral("notify_reminders"), tr("Reminders"));
    addCheckboxRow(rows, QStringLiteral("notify_comments"), tr("Comments and mentions"));
    addCheckboxRow(rows, QStringLiteral("notify_activity"), tr("Activity in shared lists"));
    addNoteRow(rows,
        tr("Reminders, comments and activity choose what pushes and emails tell you. Pushes come when you’re not "
           "using Tallyforge; emails only when none of your devices is open."));
    // The second text of each pair is what gets stored. If one is changed, values stored earlier
    // match no item, and reload then leaves the pop-up as it was.
    addPopUpRow(rows, QStringLiteral("start_week"), tr("Start the week on"),
        {{tr("Monday"), QStringLiteral("monday")}, {tr("Sunday"), QStringLiteral("sunday")},
            {tr("Saturday"), QStringLiteral("saturday")}});
    addPopUpRow(rows, QStringLiteral("new_todo_position"), tr("New to-dos go"),
        {{tr("At the top"), QStringLiteral("top")}, {tr("At the bottom"), QStringLiteral("bottom")}});
    // The desktop's launcher shows the count where another desktop has a dock.
    addPopUpRow(rows, QStringLiteral("badge"), tr("Launcher badge"),
        {{tr("Overdue and today"), QStringLiteral("overdue_today")}, {tr("Inbox"), QStringLiteral("inbox")},
            {tr("Off"), QStringLiteral("off")}});
    rows.emplace_back(plainLabel(tr("Capture from any app")), hotKeyRow());
    // A missing function counts as no. hotKeyRow disables the pop-up on the same test, so the note
    // appears exactly when the pop-up cannot be used.
    if (!machine().hotKeyAvailable || !machine().hotKeyAvailable()) {
        addNoteRow(rows, tr("This desktop does not let a program take a key for itself, so there is no capture key here."));
    }
    // What a capture can read here: the selected text and the window it is in.
    addNoteRow(rows,
        tr("The selected text in any app becomes a to-do, with the title of its window. Also among Tallyforge’s "
           "actions in your desktop’s launcher."));
    snapshotBox_ = new QCheckBox(tr("Keep a snapshot of pages captured from your browser"));
    // Read once, here: the box is not in controls_, so reload does not refresh it.
    snapshotBox_->setChecked(SharedInbox::snapshotsOn(machine().container));
    connect(snapshotBox_, &QCheckBox::clicked, this, [this] { toggleSnapshots(snapshotBox_); });
    rows.emplace_back(nullptr, snapshotBox_);
}

QWidget* SettingsWindowController::pushRow()
{
    auto* status = new kit::ElidedLabel;
    // The fixed width keeps the button beside it from moving when the status text changes.
    status->setFixedWidth(210);
    status->setObjectName(QStringLiteral("pushStatus"));
    pushStatus_ = status;
    pushButton_ = new QPushButton;
    pushButton_->setObjectName(QStringLiteral("pushButton"));
    // Inside a dialog an auto-default button can be pressed by the Return key while the focus is
    // elsewhere.
    pushButton_->setAutoDefault(false);
    // Without the desktop's notification parts there is nothing to offer.
    pushButton_->setHidden(!machine().permission);
    connect(pushButton_, &QPushButton::clicked, this, &SettingsWindowController::pushButtonPressed);
    return sideBySide(pushStatus_, pushButton_, 8);
}

// Set once, as built: this computer's choice, not a synced one.
QWidget* SettingsWindowController::hotKeyRow()
{
    hotKeyPopUp_ = new QComboBox;
    hotKeyPopUp_->setObjectName(QStringLiteral("captureHotKey"));
    for (const SettingsMachine::HotKeyItem& item : machine().hotKeyItems) {
        hotKeyPopUp_->addItem(item.title, item.value);
    }
    const QString stored = machine().hotKeySetting ? machine().hotKeySetting() : QString();
    // findData gives -1 for a stored value with no item, and max turns that into 0: a stored "f13"
    // shows the first item. This changes only what is shown, and the stored choice stays until the
    // user picks.
    hotKeyPopUp_->setCurrentIndex(std::max(0, hotKeyPopUp_->findData(stored)));
    hotKeyPopUp_->setEnabled(machine().hotKeyAvailable && machine().hotKeyAvailable());
    // Sent only for the user's own pick, so choosing the stored item above does not register a
    // key.
    connect(hotKeyPopUp_, &QComboBox::activated, this, [this] { pickCaptureHotKey(hotKeyPopUp_); });
    return hotKeyPopUp_;
}

void SettingsWindowController::addListsRows(Rows& rows)
{
    static const std::pair<const char*, const char*> lists[] = {
        {"assigned", "Assigned to me"},
        {"starred", "Starred"},
        {"today", "Today"},
        {"tomorrow", "Tomorrow"},
        {"agents", "Agents"},
        {"all", "All"},
        {"completed", "Completed"},
    };
    const Options shown{{tr("Show"), QStringLiteral("show")}, {tr("When not empty"), QStringLiteral("auto")},
        {tr("Hide"), QStringLiteral("hide")}};
    for (const auto& [name, label] : lists) {
        // The name completes the setting's key: "today" becomes "smart_list.today". All these
        // pop-ups share the three choices in shown.
        addPopUpRow(rows, QStringLiteral("smart_list.") + QLatin1String(name), QString::fromUtf8(label), shown);
    }
    addNoteRow(rows, tr("Which smart lists show in the sidebar."));
}

void SettingsWindowController::addAppearanceRows(Rows& rows)
{
    // "theme" has to stay first, because markTheme rewrites the label of segment 0. The loop adds
    // to both lists together, so that each title keeps the index of its value.
    QStringList fontTitles{tr("Theme")};
    QStringList fontValues{QStringLiteral("theme")};
    for (Theme::Font font : allCases<Theme::Font>()) {
        fontTitles.append(label(font));
        fontValues.append(rawValue(font));
    }
    addChip(QStringLiteral("font"), fontTitles, fontValues);
    // The first segment comes to name the theme's own font.
    QStringList themeFonts;
    for (Theme::Font font : allCases<Theme::Font>()) {
        // The same wording markTheme gives the segment, once for each font; the two have to be
        // changed together.
        themeFonts.append(tr("Theme (") + label(font) + QLatin1Char(')'));
    }
    // Comes after addChip, which puts the chip in the map; the index operator would otherwise
    // yield a null pointer.
    chips_[QStringLiteral("font")]->reserveLabels(0, themeFonts);
    // Stores the same "true" and "false" texts as a check box, though it is a chip: segment 0 is
    // on, segment 1 is off.
    addChip(QStringLiteral("sounds"), {tr("Theme’s Sound"), tr("Off")}, {QStringLiteral("true"), QStringLiteral("false")});
    QStringList modeTitles;
    QStringList modeValues;
    for (Appearance::Mode mode : allCases<Appearance::Mode>()) {
        modeTitles.append(tr(qPrintable(label(mode))));
        modeValues.append(rawValue(mode));
    }
    // Segments follow the order of allCases, so a stored "dark", the third mode, selects segment
    // 2.
    addChip(QStringLiteral("appearance"), modeTitles, modeValues);
    rows.emplace_back(plainLabel(tr("Font:")), chips_[QStringLiteral("font")]);
    // soundRow takes the sounds chip out of the map, so it too depends on the chip having been
    // added above.
    rows.emplace_back(plainLabel(tr("Sound:")), soundRow());
    rows.emplace_back(plainLabel(tr("Appearance:")), chips_[QStringLiteral("appearance")]);
    rows.emplace_back(plainLabel(tr("Theme:")), themeGrid());
    addNoteRow(rows, tr("Your theme is yours alone: it follows you to your devices, and nobody you share with sees it."));
}

QWidget* SettingsWindowController::soundRow()
{
    playButton_ = new QPushButton;
    playButton_->setObjectName(QStringLiteral("playSound"));
    tintPlayButton();
    // The icon is a pixmap painted in one colour and does not follow the palette by itself, so it
    // is drawn again at each change.
    connect(window_.get(), &SettingsTabs::paletteChanged, this, &SettingsWindowController::tintPlayButton);
    playButton_->setAccessibleName(tr("Play the completion sound"));
    playButton_->setToolTip(tr("Play the completion sound"));
    // With the icon at 14 by 14, this leaves 5 pixels on each side.
    playButton_->setFixedSize(24, 24);
    playButton_->setAutoDefault(false);
    connect(playButton_, &QPushButton::clicked, this, &SettingsWindowController::previewSound);
    return sideBySide(chips_[QStringLiteral("sounds")], playButton_, 6);
}

void SettingsWindowController::tintPlayButton()
{
    // The colour and the pixel ratio come from the window, so window_ must exist before the button
    // is tinted.
    const QColor ink = window_->palette().color(QPalette::ButtonText);
    playButton_->setIcon(QIcon(
        kit::Symbols::pixmap(QStringLiteral("play.fill"), QSize(14, 14), ink, window_->devicePixelRatioF())));
}

ThemeGrid* SettingsWindowController::themeGrid()
{
    // Made on the first call and reused after that, because both addAppearanceRows and markTheme
    // ask for it and must get the same grid. The first call needs model_ to be set.
    if (!themeGrid_) {
        themeGrid_ = new ThemeGrid(*model_);
    }
    return themeGrid_;
}

} // namespace tf::app
