/*
 * Shows a preview of a web address: a picture, the page's title and its site. show() takes the
 * address and starts a coroutine that waits, loads the preview and stores the result together with
 * its address. render() then works out what to display from the current address and that stored
 * result, so it can be called at any time and shows a placeholder while the two do not match. A
 * counter raised with each new address makes older reads drop their results.
 */
#include "app/tasks/add/AddLinkCardView.h"

#include "app/shell/ThemeColor.h"
#include "core/media/LinkPreviews.h"
#include "core/model/records/LinkRecord.h"
#include "kit/desktop/Symbols.h"
#include "platform/clock/Clock.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

namespace tf::app {

namespace {

constexpr int pictureSide = 40;

// Works in device pixels: side 40 at scale 2 gives an 80 pixel square. A 200 x 100 image is scaled
// to 160 x 80 and drawn from x = -40, which cuts 40 pixels off either side.
QPixmap rounded(const QImage& image, int side, qreal radius, qreal scale)
{
    const int pixels = static_cast<int>(side * scale);
    QPixmap out(pixels, pixels);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, pixels, pixels), radius * scale, radius * scale);
    painter.setClipPath(clip);
    // Filled proportionally, the middle kept.
    const QImage scaled = image.scaled(pixels, pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    painter.drawImage(QPoint((pixels - scaled.width()) / 2, (pixels - scaled.height()) / 2), scaled);
    painter.end();
    // Set after the painting, because a painter on a pixmap with a ratio would scale the
    // coordinates above a second time.
    out.setDevicePixelRatio(scale);
    return out;
}

QLabel* oneLine(QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Titles come from web pages, and a QLabel left to itself would render a text that looks like
    // HTML.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    return label;
}

} // namespace

AddLinkCardView::AddLinkCardView(Clock& clock, std::shared_ptr<LinkPreviews> previews, QWidget* parent)
    : QWidget(parent), clock_(clock), previews_(std::move(previews))
{
    setObjectName(QStringLiteral("add-link-card"));
    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("picture"));
    picture_->setFixedSize(pictureSide, pictureSide);
    picture_->setAlignment(Qt::AlignCenter);
    title_ = oneLine(this);
    title_->setObjectName(QStringLiteral("title"));
    site_ = oneLine(this);
    site_->setObjectName(QStringLiteral("site"));
    render();
}

void AddLinkCardView::show(const std::optional<QString>& address)
{
    // The same address again must not restart the delay or the read.
    if (address == address_) {
        return;
    }
    address_ = address;
    // Raised for an empty address too, so clearing the field also cancels a read under way.
    const std::uint64_t reading = ++reading_;
    render();
    if (address) {
        // The coroutine carries on after its task object is dropped. It gets a QPointer and copies
        // of the other values, since it can outlive both this call and the card.
        static_cast<void>(read(QPointer<AddLinkCardView>(this), reading, *address));
    }
}

QCoro::Task<void> AddLinkCardView::read(QPointer<AddLinkCardView> card, std::uint64_t reading, QString address)
{
    // The address alone is not enough. After going from /a to /ab and back to /a it matches again,
    // but the first read has an older number and leaves the work to the newest one. Has to be
    // asked after each co_await, as the card may be gone by then.
    const auto current = [&] { return card && card->reading_ == reading && card->address_ == address; };
    try {
        co_await card->clock_.sleep(readDelay);
        if (!current()) {
            co_return;
        }
        // Held in a local so the previews stay alive during the load even if the card is deleted.
        const std::shared_ptr<LinkPreviews> previews = card->previews_ ? card->previews_ : LinkPreviews::shared();
        QCoro::Task<LinkPreviews::Entry> loading = previews->preview(address, false, card->clock_.now());
        const LinkPreviews::Entry entry = co_await std::move(loading);
        if (!current()) {
            co_return;
        }
        std::optional<QImage> image;
        if (entry.pictureFile) {
            // A file that cannot be decoded leaves the image empty, and the card keeps the link
            // symbol.
            if (QImage read(*entry.pictureFile); !read.isNull()) {
                image = read;
            }
        }
        card->loaded_ = Loaded{address, entry.preview, image};
        card->render();
    } catch (const ClockStopped&) {
        // The window's clock went first: nothing is left to show the page on.
    }
}

void AddLinkCardView::setThemePalette(const Palette& palette)
{
    palette_ = palette;
}

// The stored result is kept when the address changes and merely stops matching, which is why
// returning to the last read address shows it at once. The pointer leads into loaded_ and holds
// until that is next assigned.
const AddLinkCardView::Loaded* AddLinkCardView::shown() const
{
    return loaded_ && address_ && loaded_->address == *address_ ? &*loaded_ : nullptr;
}

bool AddLinkCardView::showsPagePicture() const
{
    const Loaded* result = shown();
    return result && result->image;
}

void AddLinkCardView::render()
{
    const Loaded* result = shown();
    const QColor primary = palette_ ? themeColor(palette_->colors.fgPrimary) : QPalette().color(QPalette::WindowText);
    const QColor secondary = palette_ ? themeColor(palette_->colors.fgSecondary) : QPalette().color(QPalette::PlaceholderText);
    for (auto [label, colour] : {std::pair{title_, primary}, std::pair{site_, secondary}}) {
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, colour);
        label->setPalette(colours);
    }
    title_->setFont(palette_ ? palette_->font(13, QFont::DemiBold) : font());
    site_->setFont(palette_ ? palette_->font(11, QFont::Normal) : font());

    const qreal scale = devicePixelRatioF();
    if (result && result->image) {
        picture_->setPixmap(rounded(*result->image, pictureSide, 6, scale));
    } else {
        picture_->setPixmap(kit::Symbols::pixmap(QStringLiteral("link"), QSize(20, 20), secondary));
    }

    const QString address = address_.value_or(QString());
    QString title;
    // No result yet means the page is still being read. A result without a title falls back to the
    // address in short, such as "example.com/untitled".
    if (result && result->preview.title) {
        title = *result->preview.title;
    } else if (!result) {
        title = tr("Reading the page\u2026");
    } else {
        title = LinkRecord::shortAddress(address);
    }
    const QUrl url(address);
    const QString site = url.isValid() && !url.host().isEmpty() ? url.host() : address;
    // The full texts are kept beside the labels, because place() may shorten what the labels hold
    // and needs the originals when the width changes.
    titleText_ = title;
    siteText_ = site;
    setAccessibleName(title + QStringLiteral(", ") + site);
    place();
    update();
}

void AddLinkCardView::place()
{
    const int middle = height() / 2;
    picture_->move(8, middle - pictureSide / 2);
    const int left = 8 + pictureSide + 10;
    // The text starts at 8 + 40 + 10 = 58, so a width of 300 leaves 300 - 10 - 58 = 232. Below 68
    // the room stays at 0 instead of going negative.
    const int room = std::max(width() - 10 - left, 0);
    // Texts longer than the room end in "…".
    const auto fit = [room](QLabel* label, const QString& text) {
        label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, room));
    };
    fit(title_, titleText_);
    fit(site_, siteText_);
    const int titleHeight = title_->sizeHint().height();
    // The title ends just below the middle and the site starts there, so the pair stays centred at
    // any height.
    title_->setGeometry(left, middle + 1 - titleHeight, std::min(title_->sizeHint().width(), room), titleHeight);
    site_->setGeometry(left, middle + 2, std::min(site_->sizeHint().width(), room), site_->sizeHint().height());
}

void AddLinkCardView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    render();
}

void AddLinkCardView::paintEvent(QPaintEvent*)
{
    if (!palette_) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(themeColor(palette_->colors.bgSunken));
    painter.drawRoundedRect(QRectF(rect()), 10, 10);
}

} // namespace tf::app
