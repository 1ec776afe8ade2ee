/*
 * Shows a small card above other windows for typing a to-do, or for taking one over from the
 * program in front, and files it in the chosen list. A capture first reads that program, then
 * replaces the current card with a new one, which is built, coloured, filled and finally placed on
 * the screen with the keyboard. A link's preview arrives later from a detached coroutine and only
 * refreshes the card. Adding and cancelling both end in one closing step that gives the front back
 * to the earlier program and deletes the card. The current card and the desktop hooks are shared
 * by the whole process.
 */
#include "app/capture/QuickCapturePanel.h"

#include "app/capture/AddToInbox.h"
#include "app/capture/Capture.h"
#include "app/capture/CapturePicture.h"
#include "app/shell/AppModel.h"
#include "app/shell/ThemeColor.h"
#include "app/views/controls/CardView.h"
#include "core/media/LinkPreviews.h"
#include "core/model/records/LinkRecord.h"
#include "core/model/values/Text.h"
#include "core/store/Store.h"
#include "core/themes/StoreAppearance.h"
#include "kit/desktop/Sounds.h"
#include "kit/text/ElidedLabel.h"
#include "kit/text/LineLimitedLabel.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QVBoxLayout>

namespace tf::app {
namespace {

// The QPointer empties itself when the card is deleted by any route, so current() never returns a
// dangling pointer.
QPointer<QuickCapturePanel>& currentPanel()
{
    static QPointer<QuickCapturePanel> panel;
    return panel;
}

// Sets three roles because widgets differ in the one they draw their text with; the rest of the
// palette stays as it was.
void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

// None for no item, no url, or a url that LinkRecord doesn't accept. Both fetching a preview and
// looking up its picture files depend on this.
std::optional<QString> addressOf(const std::optional<SharedInbox::Item>& item)
{
    if (item && item->url && LinkRecord::isAddress(*item->url))
        return item->url;
    return std::nullopt;
}

// Gives a null image for no file and for one that can't be decoded, so callers need only test
// isNull.
QImage loadImage(const std::optional<QString>& file)
{
    if (!file)
        return {};
    QImageReader reader(*file);
    // Applies the orientation stored in the picture, without which some photos would lie on their
    // side.
    reader.setAutoTransform(true);
    return reader.read();
}

} // namespace

// Hooks into the desktop that may each be empty: the code here tests one before using it, then
// skips the step or falls back to plain Qt.
QuickCapturePanel::Desktop& QuickCapturePanel::desktop()
{
    static Desktop shared;
    return shared;
}

QuickCapturePanel* QuickCapturePanel::current()
{
    return currentPanel().data();
}

void QuickCapturePanel::present(AppModel& model, std::optional<SharedInbox::Item> item,
    std::optional<RunningApplication> returnTo, quint32 keyTime)
{
    // Deleted outright and not through finish, so the old card doesn't bring its own program to
    // the front while the new one is opening. Deleting null does nothing when there is no card.
    delete currentPanel().data();
    auto* panel = new QuickCapturePanel(model, std::move(item), std::move(returnTo));
    currentPanel() = panel;
    panel->showPanel(keyTime);
}

// The program found in front serves twice: as the source of the item and as the one to return to.
// Without a capture system the card still opens, empty and with nothing to return to.
void QuickCapturePanel::captureFrontmost(AppModel* model, quint32 keyTime)
{
    if (!model)
        return;
    CaptureSystem* system = desktop().capture;
    // Read now, while the user's program is still in front.
    const std::optional<RunningApplication> front =
        system ? Capture::frontmostOtherApplication(*system) : std::nullopt;
    std::optional<SharedInbox::Item> item = system ? Capture::item(*system, front) : std::nullopt;
    present(*model, std::move(item), front, keyTime);
}

QuickCapturePanel::QuickCapturePanel(AppModel& model, std::optional<SharedInbox::Item> item,
    std::optional<RunningApplication> returnTo)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      model_(model),
      item_(std::move(item)),
      returnTo_(std::move(returnTo))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("QuickCapturePanel"));
    // Has to come first, as the next three calls work on the widgets it makes.
    buildViews();
    colourViews();
    fillLists();
    // Shows what the item gives by itself, without waiting for the network, and sets `preview_`,
    // which the test below reads.
    updatePreview(std::nullopt);
    const std::optional<QString> address = addressOf(item_);
    // Runs on after the constructor, and holds the card by a QPointer as it may be closed before
    // the answer comes.
    if (address && preview_ && preview_->fetches)
        static_cast<void>(loadPreview(this, previews(), *address, model_.clock().now()));
    // The model outlives no card: a card of a model that went away closes.
    connect(&model_, &QObject::destroyed, this, &QObject::deleteLater);
}

QuickCapturePanel::~QuickCapturePanel() = default;

void QuickCapturePanel::buildViews()
{
    card_ = new CardView(this);
    // The card is the background: it lies beneath its siblings and in no layout, so resizeEvent
    // gives it its size.
    card_->lower();

    field_ = new QLineEdit(this);
    field_->setPlaceholderText(tr("Capture a to-do…"));
    field_->setText(item_ ? item_->title : QString());
    field_->setFrame(false);
    field_->setAttribute(Qt::WA_MacShowFocusRect, false);
    field_->setAccessibleName(tr("To-do"));
    // Lets the card take Return and Escape before the line edit handles them.
    field_->installEventFilter(this);

    detail_ = new kit::ElidedLabel(this);
    detail_->setText(detailLine(item_));
    detail_->setVisible(!detail_->text().isEmpty());

    picture_ = new CapturePicture(this);
    site_ = new kit::ElidedLabel(this);
    about_ = new kit::LineLimitedLabel(2, this);
    about_->setMaximumWidth(412);

    previewRow_ = new QWidget(this);
    auto* row = new QHBoxLayout(previewRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    words->addWidget(site_);
    words->addWidget(about_);
    words->addStretch();
    row->addWidget(picture_, 0, Qt::AlignTop);
    row->addLayout(words, 1);

    lists_ = new QComboBox(this);
    lists_->setAccessibleName(tr("List"));
    lists_->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    addButton_ = new QPushButton(tr("Add"), this);
    addButton_->setMinimumWidth(72);
    addButton_->setDefault(true);
    connect(addButton_, &QPushButton::clicked, this, &QuickCapturePanel::add);
    cancelButton_ = new QPushButton(tr("Cancel"), this);
    cancelButton_->setMinimumWidth(72);
    connect(cancelButton_, &QPushButton::clicked, this, &QuickCapturePanel::dismiss);

    column_ = new QVBoxLayout;
    column_->setSpacing(10);
    column_->addWidget(field_);
    // Closer under the preview than between the other rows; a hidden row
    // takes no room and no spacing.
    auto* below = new QVBoxLayout;
    below->setSpacing(6);
    below->addWidget(previewRow_);
    below->addWidget(detail_);
    column_->addLayout(below);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(lists_);
    buttons->addStretch();
    buttons->addWidget(cancelButton_);
    buttons->addWidget(addButton_);

    auto* content = new QVBoxLayout(this);
    content->setContentsMargins(20, 20, 20, 14);
    content->setSpacing(16);
    content->addLayout(column_);
    content->addLayout(buttons);
    setFixedWidth(cardWidth);
}

void QuickCapturePanel::colourViews()
{
    const Palette& palette = model_.palette();
    const ColorSet::Colors& colors = palette.colors;
    card_->setFill(themeColor(colors.bgRaised));
    card_->setBorder(themeColor(colors.borderSubtle));
    field_->setFont(palette.font(18, QFont::Medium));
    QPalette fieldPalette = field_->palette();
    fieldPalette.setColor(QPalette::Text, themeColor(colors.fgPrimary));
    // Lets the card's fill show through the field.
    fieldPalette.setColor(QPalette::Base, Qt::transparent);
    fieldPalette.setColor(QPalette::PlaceholderText, themeColor(colors.fgSecondary));
    field_->setPalette(fieldPalette);
    detail_->setFont(palette.font(12, QFont::Normal));
    setTextColour(detail_, themeColor(colors.fgSecondary));
    site_->setFont(palette.font(12, QFont::DemiBold));
    setTextColour(site_, themeColor(colors.fgSecondary));
    about_->setFont(palette.font(12, QFont::Normal));
    setTextColour(about_, themeColor(colors.fgSecondary));
    picture_->setWell(themeColor(colors.bgSunken));
    picture_->setTint(themeColor(colors.fgSecondary));
    QPalette addPalette = addButton_->palette();
    addPalette.setColor(QPalette::Button, themeColor(colors.link));
    addButton_->setPalette(addPalette);
}

// Leaves the box empty when the store can't be read; add then finds no list id and passes none on.
void QuickCapturePanel::fillLists()
{
    std::vector<ListRecord> lists;
    try {
        lists = model_.store().lists();
    } catch (const TfError&) {
        return;
    }
    int inbox = -1;
    for (const ListRecord& list : lists) {
        // The count before adding is the index the new entry will get: with two lists already in,
        // an inbox lands at 2. Only the first inbox is remembered.
        if (list.isInbox && inbox < 0)
            inbox = lists_->count();
        lists_->addItem(list.isInbox ? tr("Inbox") : list.title, list.id);
    }
    if (inbox >= 0)
        lists_->setCurrentIndex(inbox);
}

// Runs once from the constructor without a fetched preview and again when one has loaded, so it
// sets each part afresh, hidden or shown. The order matters: showPicture reads `preview_`, and
// fitHeight has to measure the final texts.
void QuickCapturePanel::updatePreview(const std::optional<LinkPreview>& preview)
{
    preview_ = item_ ? CapturePreview::of(*item_, preview) : std::nullopt;
    previewRow_->setVisible(preview_.has_value());
    site_->setText(preview_ ? preview_->site : QString());
    about_->setText(preview_ ? preview_->description.value_or(QString()) : QString());
    about_->setVisible(!about_->text().isEmpty());
    showPicture();
    fitHeight();
}

// Prefers the page's picture, then the site's icon, then a symbol. A file that is missing or can't
// be decoded falls through to the next choice.
void QuickCapturePanel::showPicture()
{
    LinkPreviews::Files files;
    if (const std::optional<QString> address = addressOf(item_))
        files = previews()->files(*address);
    if (const QImage image = loadImage(files.picture); !image.isNull()) {
        picture_->showImage(image, CapturePicture::Shows::pageImage);
        return;
    }
    if (const QImage icon = loadImage(files.icon); !icon.isNull()) {
        picture_->showImage(icon, CapturePicture::Shows::siteIcon);
        return;
    }
    // A site text that starts with the envelope sign marks a mail; everything else gets the link
    // symbol.
    const bool mail = preview_ && preview_->site.startsWith(QStringLiteral("✉"));
    picture_->showSymbol(mail ? QStringLiteral("envelope") : QStringLiteral("link"));
}

void QuickCapturePanel::fitHeight()
{
    // Remembered so that the card keeps its top edge and grows or shrinks at the bottom.
    const int top = geometry().top();
    // Makes the layout take in changed texts and hidden rows before it is asked for a height.
    layout()->activate();
    // The wrapped description makes the height depend on the width, so it is measured at the
    // card's fixed width.
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(cardWidth)
                                                     : layout()->totalSizeHint().height();
    if (height != this->height()) {
        setFixedHeight(height);
        move(x(), top);
    }
}

QString QuickCapturePanel::detailLine(const std::optional<SharedInbox::Item>& item)
{
    const std::optional<QString> note = item ? item->note() : std::nullopt;
    if (!note)
        return {};
    static const QRegularExpression breaks(QStringLiteral("\r\n|[\n\v\f\r\u0085\u2028\u2029]"));
    // Leading blank lines are skipped: a note of two newlines, "Hi", a line break and "Bye" splits
    // into "Hi" and "Bye", and the card quotes “Hi”. A note of nothing but breaks gives an empty
    // line, which hides the label.
    const QStringList lines = note->split(breaks, Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return {};
    return QStringLiteral("“") + Text::firstCharacters(lines.front(), detailLength) + QStringLiteral("”");
}

void QuickCapturePanel::showPanel(quint32 keyTime)
{
    const QRect fallback(0, 0, 1440, 900);
    std::optional<QRect> area = desktop().screenArea ? desktop().screenArea() : std::nullopt;
    // The primary screen is asked only when there is no hook. A hook that is set but returns
    // nothing leads to the fallback size instead.
    if (!desktop().screenArea && QGuiApplication::primaryScreen())
        area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect screen = area.value_or(fallback);
    fitHeight();
    // Centred across, with the top edge 28% of the way down: on the fallback screen that is 0.28 ×
    // 900 = 252.
    move(screen.left() + (screen.width() - cardWidth) / 2, screen.top() + qRound(0.28 * screen.height()));
    // The hook is called before and after show(), so it must bear running twice for one showing.
    if (desktop().showEverywhere)
        desktop().showEverywhere(*this);
    show();
    if (desktop().showEverywhere)
        desktop().showEverywhere(*this);
    raise();
    if (desktop().takeKeyboard)
        desktop().takeKeyboard(*this, keyTime);
    else
        activateWindow();
    field_->setFocus(Qt::ActiveWindowFocusReason);
    // Typing then replaces a title taken over from the other program.
    field_->selectAll();
}

void QuickCapturePanel::add()
{
    if (finished_)
        return;
    const QString title = Text::trimmed(field_->text());
    // A title of nothing but blanks counts as a cancel, and nothing is stored.
    if (title.isEmpty()) {
        dismiss();
        return;
    }
    // Works on a copy, so a captured item keeps its link and note while `item_` stays unchanged
    // for another try.
    SharedInbox::Item item = item_ ? *item_ : SharedInbox::Item::make({.title = title});
    item.title = Text::firstCharacters(title, titleLength);
    const QVariant list = lists_->currentData();
    // An empty box gives an invalid QVariant, which must become no id and not an empty string.
    item.listID = list.typeId() == QMetaType::QString ? std::optional(list.toString()) : std::nullopt;
    // The card and its text stay until the to-do is stored.
    addToInbox(item, model_, [panel = QPointer<QuickCapturePanel>(this)](bool failed) {
        // The card may be gone by the time the answer comes. After a failure it stays open with
        // its text, and as `finished_` is still false the user can add again.
        if (panel && !failed)
            panel->added();
    });
}

void QuickCapturePanel::added()
{
    // The sound setting is read from the primary model's store, or from this model's own when
    // there is no primary.
    const Store& primaryStore = model_.primary() ? model_.primary()->store() : model_.store();
    if (desktop().sounds && themes::appearance(primaryStore).soundOn)
        desktop().sounds->play(kit::Sounds::Named::pop);
    finish();
}

void QuickCapturePanel::dismiss()
{
    finish();
}

// May be reached more than once, for instance by Escape after an add has gone through; the flag
// makes the later calls do nothing.
void QuickCapturePanel::finish()
{
    if (finished_)
        return;
    finished_ = true;
    hide();
    // Cleared now because the deletion waits for the event loop, and until then current() would
    // return a closed card.
    if (currentPanel() == this)
        currentPanel() = nullptr;
    if (returnTo_ && desktop().returnTo)
        desktop().returnTo(*returnTo_);
    // Deferred because this can run inside the card's own key or click handler, which still uses
    // the object after returning.
    deleteLater();
}

// Returning true keeps the key from the line edit, so one press can't be handled a second time in
// keyPressEvent.
bool QuickCapturePanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            dismiss();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            add();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Serves the same keys when the focus is on another control that lets them pass up to the card.
void QuickCapturePanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        add();
        return;
    }
    QWidget::keyPressEvent(event);
}

void QuickCapturePanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Clicking elsewhere only puts the card away; it stays current.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible())
        hide();
}

void QuickCapturePanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    card_->setGeometry(rect());
}

// Returned as a shared pointer, which loadPreview keeps so that the previews outlive its wait.
std::shared_ptr<LinkPreviews> QuickCapturePanel::previews() const
{
    return desktop().previews ? desktop().previews : LinkPreviews::shared();
}

QCoro::Task<void> QuickCapturePanel::loadPreview(QPointer<QuickCapturePanel> panel,
    std::shared_ptr<LinkPreviews> previews, QString address, QDateTime now)
{
    try {
        QCoro::Task<LinkPreviews::Entry> loading = previews->preview(address, false, now);
        const LinkPreviews::Entry entry = co_await std::move(loading);
        // A result for a card that has closed is dropped.
        if (panel)
            panel->updatePreview(entry.preview);
    } catch (const std::exception& error) {
        // A preview is an extra: a failure is only logged, and the card keeps what the constructor
        // showed.
        qWarning("quick capture: preview not loaded: %s", error.what());
    }
}

QLabel* QuickCapturePanel::detail() const
{
    return detail_;
}

QLabel* QuickCapturePanel::site() const
{
    return site_;
}

} // namespace tf::app
