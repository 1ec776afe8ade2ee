#pragma once

#include "app/shell/Palette.h"
#include "core/media/LinkPreview.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

class QLabel;

namespace tf {
class Clock;
class LinkPreviews;
} // namespace tf

namespace tf::app {

// The card under the add field that previews the web page of a typed
// address: "Reading the page…" with a link symbol at first, then the page's
// title, site and picture. A read starts only once the address has stood
// still for 0.4 s, and a newer address drops whatever an older read brings.
class AddLinkCardView : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds readDelay{400};

    // `previews` null: the process's store.
    AddLinkCardView(Clock& clock, std::shared_ptr<LinkPreviews> previews, QWidget* parent = nullptr);

    using QWidget::show;
    // Shows an address (or none) and starts reading it; the same address
    // again changes nothing.
    void show(const std::optional<QString>& address);
    void setThemePalette(const Palette& palette);
    // Colours and texts from the current state.
    void render();

    const std::optional<QString>& address() const { return address_; }
    QLabel* picture() const { return picture_; }
    QLabel* title() const { return title_; }
    QLabel* site() const { return site_; }
    // Whether the picture is the page's own rather than the link symbol.
    bool showsPagePicture() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Loaded {
        QString address;
        LinkPreview preview;
        std::optional<QImage> image;
    };
    static QCoro::Task<void> read(QPointer<AddLinkCardView> card, std::uint64_t reading, QString address);
    void place();
    const Loaded* shown() const;

    Clock& clock_;
    std::shared_ptr<LinkPreviews> previews_;
    std::optional<QString> address_;
    std::optional<Palette> palette_;
    QLabel* picture_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* site_ = nullptr;
    std::optional<Loaded> loaded_;
    // The texts whole; the labels show them cut to their room.
    QString titleText_;
    QString siteText_;
    // Each address starts a new reading; an older one that comes back finds
    // its number stale.
    std::uint64_t reading_ = 0;
};

} // namespace tf::app
