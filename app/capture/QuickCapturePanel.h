#pragma once

#include "app/capture/RunningApplication.h"
#include "core/handoff/CapturePreview.h"
#include "core/handoff/SharedInbox.h"
#include "core/media/LinkPreview.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace tf {
class LinkPreviews;
namespace kit {
class ElidedLabel;
class LineLimitedLabel;
class Sounds;
} // namespace kit
} // namespace tf

namespace tf::app {

class AppModel;
class CapturePicture;
class CaptureSystem;
class CardView;

// The small card the capture hot key opens over whatever the user works in:
// a title filled from the captured item, its preview, a quoted line of its
// text, the list it goes to, Add and Cancel. Add makes the to-do; both hand
// the keyboard back to the program the user came from. One at a time.
class QuickCapturePanel : public QWidget {
    Q_OBJECT

public:
    // What the card needs of the desktop; the program sets it at launch,
    // tests their own.
    struct Desktop {
        // Plays the sound of an addition; none: silent.
        kit::Sounds* sounds = nullptr;
        // None: the process's own store.
        std::shared_ptr<LinkPreviews> previews;
        // Gives the keyboard to the card even while the program is not the
        // active one, with the time of the key press that asked (0: none);
        // none: an ordinary activation.
        std::function<void(QWidget&, quint32 time)> takeKeyboard;
        // What the hot key captures from; none captures nothing.
        CaptureSystem* capture = nullptr;
        // Brings the program the user came from back to the front.
        std::function<void(const RunningApplication&)> returnTo;
        // None: the primary screen's free area.
        std::function<std::optional<QRect>()> screenArea;
        // Puts the card on every workspace; asked just before and just
        // after it is shown. None: the desktop's own placement.
        std::function<void(QWidget&)> showEverywhere;
    };
    static Desktop& desktop();

    static constexpr int cardWidth = 520;
    static constexpr qsizetype titleLength = 250;
    static constexpr qsizetype detailLength = 80;

    // Closes the open card (without returning anywhere) and shows a new one.
    static void present(AppModel& model, std::optional<SharedInbox::Item> item,
        std::optional<RunningApplication> returnTo, quint32 keyTime = 0);
    // The hot key's action: what the program in front shows, in a new card
    // that returns to it; nothing before sign-in.
    static void captureFrontmost(AppModel* model, quint32 keyTime = 0);
    static QuickCapturePanel* current();

    QuickCapturePanel(AppModel& model, std::optional<SharedInbox::Item> item,
        std::optional<RunningApplication> returnTo);
    ~QuickCapturePanel() override;

    // Placed 28 % down the screen's free area, centred, with the keyboard.
    void showPanel(quint32 keyTime = 0);
    void updatePreview(const std::optional<LinkPreview>& preview);
    static QString detailLine(const std::optional<SharedInbox::Item>& item);
    void add();
    void dismiss();

    const std::optional<SharedInbox::Item>& item() const { return item_; }
    const std::optional<CapturePreview>& preview() const { return preview_; }
    QLineEdit* field() const { return field_; }
    QLabel* detail() const;
    QComboBox* lists() const { return lists_; }
    QWidget* previewRow() const { return previewRow_; }
    QLabel* site() const;
    kit::LineLimitedLabel* about() const { return about_; }
    CapturePicture* picture() const { return picture_; }
    QPushButton* addButton() const { return addButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    CardView* card() const { return card_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildViews();
    void colourViews();
    void fillLists();
    void showPicture();
    void fitHeight();
    // Hidden, no longer current, focus back where the user came from.
    void finish();
    // The to-do is stored: the sound, and the card goes.
    void added();
    static QCoro::Task<void> loadPreview(QPointer<QuickCapturePanel> panel, std::shared_ptr<LinkPreviews> previews,
        QString address, QDateTime now);
    std::shared_ptr<LinkPreviews> previews() const;

    AppModel& model_;
    std::optional<SharedInbox::Item> item_;
    std::optional<RunningApplication> returnTo_;
    std::optional<CapturePreview> preview_;
    QLineEdit* field_ = nullptr;
    kit::ElidedLabel* detail_ = nullptr;
    QComboBox* lists_ = nullptr;
    CardView* card_ = nullptr;
    CapturePicture* picture_ = nullptr;
    kit::ElidedLabel* site_ = nullptr;
    kit::LineLimitedLabel* about_ = nullptr;
    QWidget* previewRow_ = nullptr;
    QPushButton* addButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    bool finished_ = false;
};

} // namespace tf::app
