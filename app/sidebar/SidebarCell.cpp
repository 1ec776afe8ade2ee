/*
 * Shows one sidebar row: icon, title, shared mark and either a count or an add button. configure()
 * returns early when its inputs equal those last shown; otherwise it fills the parts for a header
 * or an ordinary row and ends in layoutParts(), which places them by hand and also runs on each
 * resize. Renaming swaps the title for a text field between beginEditing() and endEditing(). The
 * selection band is painted apart from this, from the state kept by setRowSelected() and
 * setTint().
 */
#include "app/sidebar/SidebarCell.h"

#include "app/shell/ThemeColor.h"
#include "app/sidebar/SidebarRenameField.h"
#include "core/model/rules/ListTitle.h"
#include "kit/desktop/Symbols.h"
#include "kit/desktop/SystemFonts.h"
#include "kit/desktop/WidgetTexts.h"
#include "kit/text/ElidedLabel.h"
#include "kit/text/PlainToolTip.h"

#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace tf::app {

namespace {

// The band of a selected row starts 10 px in; icons sit inside it.
constexpr int leading = 18;
constexpr int iconWidth = 18;
constexpr int titleGap = 8;
constexpr int markGap = 6;
constexpr int markWidth = 15;
constexpr int countGap = 12;
constexpr int countInset = 20;
constexpr int addWidth = 18;
constexpr int addHeight = 22;
// The row without the pixels folded in below it.
constexpr int bandHeight = 36;

// A palette set walks the label and repaints it: an unchanged ink leaves
// it alone. Unchanged means what this cell last set and the label still
// shows, not a colour the label only inherits from a window palette that
// may move beneath it.
void setInk(QWidget* widget, QColor& shown, const QColor& ink)
{
    if (ink == shown && widget->palette().color(QPalette::WindowText) == ink) {
        return;
    }
    shown = ink;
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, ink);
    p.setColor(QPalette::Text, ink);
    widget->setPalette(p);
}

// Copies of one pixmap share a cache key, so an image that comes from a cache again is recognised
// without comparing pixels.
void setPixmapOf(QLabel* label, const QPixmap& pixmap)
{
    if (label->pixmap().cacheKey() != pixmap.cacheKey()) {
        label->setPixmap(pixmap);
    }
}

// The button holds an icon rather than the pixmap it was made from, so the caller keeps the key of
// the last pixmap in shown.
void setIconOf(QToolButton* button, qint64& shown, const QPixmap& pixmap)
{
    if (pixmap.cacheKey() != shown) {
        shown = pixmap.cacheKey();
        button->setIcon(pixmap);
    }
}

// A list's emoji drawn as its icon, in the emoji font whatever the theme's.
QPixmap emojiImage(const QString& emoji, qreal ratio)
{
    // Lives as long as the program and is never trimmed. The ratio is part of the key, since an
    // image drawn for one pixel density does not fit another.
    static QHash<std::pair<QString, qreal>, QPixmap> cache;
    const std::pair<QString, qreal> key{emoji, ratio};
    if (const auto it = cache.constFind(key); it != cache.constEnd()) {
        return *it;
    }
    // Sized in device pixels: 18 at a ratio of 2 gives 36 by 36. With the ratio set on the image,
    // the drawing below still works in an 18 by 18 square.
    QPixmap image(QSize(iconWidth, iconWidth) * ratio);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(kit::SystemFonts::emoji(14));
    painter.drawText(QRect(0, 0, iconWidth, iconWidth), Qt::AlignCenter, emoji);
    // Ended by hand, so that no painter is active on the image when it is copied into the cache
    // and returned.
    painter.end();
    cache.insert(key, image);
    return image;
}

QToolButton* smallButton(QWidget* parent, const QString& name, const QString& label)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAccessibleName(label);
    button->setToolTip(kit::plainToolTip(label));
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    return button;
}

} // namespace

SidebarCell::SidebarCell(QWidget* parent)
    : QWidget(parent), icon_(new QLabel(this)), title_(new kit::ElidedLabel(this)), field_(new SidebarRenameField(this)),
      sharedMark_(smallButton(this, QStringLiteral("shared"), tr("Share…"))), count_(new QLabel(this)),
      addButton_(smallButton(this, QStringLiteral("add"), tr("New List in Folder")))
{
    setObjectName(identifier);
    icon_->setObjectName(QStringLiteral("icon"));
    icon_->setAlignment(Qt::AlignCenter);
    title_->setObjectName(QStringLiteral("title"));
    title_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    field_->setObjectName(QStringLiteral("rename"));
    field_->hide();
    count_->setObjectName(QStringLiteral("count"));
    count_->setTextFormat(Qt::PlainText);
    count_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    addButton_->hide();
    connect(sharedMark_, &QToolButton::clicked, this, &SidebarCell::shareFromMark);
    connect(addButton_, &QToolButton::clicked, this, &SidebarCell::newListInFolder);
}

// Returns whether the row was filled anew. The steps depend on their order: canAdd_ must be
// settled before configureCount() reads it, the count must be filled before the accessible name is
// built from it, and the layout comes last because it measures the texts.
bool SidebarCell::configure(const SidebarNode& node, const Palette& palette, bool selected, bool expanded, bool canAdd)
{
    const qreal ratio = devicePixelRatioF();
    // Compared before a copy is made: most rows of a reload show what they did.
    if (shown_ && shown_->selected == selected && shown_->expanded == expanded && shown_->canAdd == canAdd
        && shown_->ratio == ratio && shown_->palette == palette && shown_->node == node) {
        return false;
    }
    shown_ = Shown{node, palette, selected, expanded, canAdd, ratio};
    drawnTheme_ = palette.drawnKey();
    node_ = node;
    // A closed folder shows its count even where adding is allowed; the button takes the count's
    // place only once the folder is open.
    canAdd_ = canAdd && expanded && node.isFolder();
    const QColor secondary = themeColor(palette.colors.fgSecondary);
    setIconOf(addButton_, addIcon_, kit::Symbols::pixmap(QStringLiteral("plus"), QSize(12, 12), secondary, ratio));
    addButton_->setIconSize(QSize(12, 12));
    // Puts the button's centre where a one-digit count would have its own. With a digit 8 px wide
    // the inset is 4 + 20 = 24, so in a row 240 px wide the centre lies at 216, in the middle of a
    // digit spanning 212 to 220.
    addCentreInset_ = QFontMetrics(palette.font(13, QFont::Medium)).horizontalAdvance(QLatin1Char('0')) / 2 + countInset;
    addButton_->setVisible(canAdd_);
    count_->setVisible(!canAdd_);
    if (node.isHeader()) {
        configureHeader(node, palette);
        layoutParts();
        return true;
    }
    configureIcon(node, palette, selected, expanded);
    title_->setFont(palette.font(14, selected ? QFont::DemiBold : QFont::Medium));
    setInk(title_, titleInk_, themeColor(selected ? palette.colors.navActive : palette.colors.fgPrimary));
    title_->setText(node.title);
    field_->setFont(title_->font());
    configureCount(node, palette, expanded);
    sharedMark_->setVisible(node.shared);
    // A row with a visible count reads as "Groceries, 3", and one without as its title alone. The
    // count's own accessible name goes first where it has one, so an invitation is read in words
    // instead of as a dot.
    kit::WidgetTexts::setAccessibleName(this, count_->isHidden() || count_->text().isEmpty()
            ? node.title
            : node.title + QStringLiteral(", ") + (count_->accessibleName().isEmpty() ? count_->text() : count_->accessibleName()));
    setIconOf(sharedMark_, markIcon_,
        kit::Symbols::pixmap(QStringLiteral("person.2"), QSize(markWidth, markWidth), secondary, ratio));
    sharedMark_->setIconSize(QSize(markWidth, markWidth));
    layoutParts();
    return true;
}

// Empties whatever an ordinary row may have left in this cell. The accessible name keeps the title
// as written, while the label shows it in capitals.
void SidebarCell::configureHeader(const SidebarNode& node, const Palette& palette)
{
    icon_->clear();
    kit::WidgetTexts::setAccessibleName(icon_, {});
    iconName_.clear();
    QFont font = palette.font(11, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    title_->setFont(font);
    setInk(title_, titleInk_, themeColor(palette.colors.fgSecondary));
    title_->setText(node.title.toUpper());
    count_->clear();
    kit::WidgetTexts::setAccessibleName(count_, {});
    sharedMark_->hide();
    kit::WidgetTexts::setAccessibleName(this, node.title);
}

void SidebarCell::configureIcon(const SidebarNode& node, const Palette& palette, bool selected, bool expanded)
{
    const QColor tint = themeColor(selected ? palette.colors.navActive : palette.colors.navIcon);
    const qreal ratio = devicePixelRatioF();
    // An emoji is looked up only for nodes of the List kind, even if listRecord() answers for
    // another kind. A folder takes its chevron before any emoji is considered.
    const ListRecord* list = node.listRecord();
    const std::optional<QString> emoji =
        list && std::holds_alternative<SidebarNode::List>(node.kind) ? ListTitle::emoji(*list) : std::nullopt;
    if (node.isFolder()) {
        iconName_ = expanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right");
        setPixmapOf(icon_, kit::Symbols::pixmap(iconName_, QSize(11, 11), tint, ratio));
        kit::WidgetTexts::setAccessibleName(icon_, expanded ? tr("Open folder") : tr("Closed folder"));
    } else if (emoji) {
        iconName_ = *emoji;
        setPixmapOf(icon_, emojiImage(*emoji, ratio));
        kit::WidgetTexts::setAccessibleName(icon_, {});
    } else {
        iconName_ = node.symbolName();
        setPixmapOf(icon_, kit::Symbols::pixmap(iconName_, QSize(16, 16), tint, ratio));
        kit::WidgetTexts::setAccessibleName(icon_, {});
    }
}

void SidebarCell::configureCount(const SidebarNode& node, const Palette& palette, bool expanded)
{
    if (std::holds_alternative<SidebarNode::Invitation>(node.kind)) {
        // The dot stands in for a number and says nothing when read aloud, hence the accessible
        // name.
        count_->setText(QString(QChar(0x25CF)));
        count_->setFont(palette.font(10, QFont::Medium));
        setInk(count_, countInk_, themeColor(palette.colors.link));
        kit::WidgetTexts::setAccessibleName(count_, tr("New invitation"));
        return;
    }
    if (canAdd_) {
        // Not seen, because the count is hidden while the add button shows. layoutParts() still
        // measures the text, so the title and the mark leave one digit's room for the button.
        count_->setText(QStringLiteral("0"));
    } else if (node.count < 1 || (node.isFolder() && expanded)) {
        count_->clear();
    } else {
        count_->setText(QString::number(node.count));
    }
    count_->setFont(palette.font(13, QFont::Medium));
    setInk(count_, countInk_, themeColor(palette.colors.fgSecondary));
    kit::WidgetTexts::setAccessibleName(count_, {});
}

void SidebarCell::setRowSelected(bool selected)
{
    if (selected != rowSelected_) {
        rowSelected_ = selected;
        update();
    }
}

void SidebarCell::setTint(const QColor& tint)
{
    if (tint != tint_) {
        tint_ = tint;
        update();
    }
}

// Forgetting what was shown makes the next configure() fill the row again, even for the same node.
// The field reaches up to the shared mark's room, while the title is only as wide as its text.
void SidebarCell::beginEditing(const QString& text)
{
    shown_.reset();
    field_->setText(text);
    field_->setGeometry(title_->x(), title_->y(), sharedMark_->x() - markGap - title_->x(), title_->height());
    title_->hide();
    field_->show();
    field_->setFocus(Qt::OtherFocusReason);
    field_->selectAll();
}

// Returns the text as typed and does not store it: the title shows its former text until the cell
// is configured again.
QString SidebarCell::endEditing()
{
    const QString text = field_->text();
    field_->hide();
    title_->show();
    return text;
}

bool SidebarCell::isEditing() const
{
    // Asks for the field's own hidden flag, so a rename still counts as open while the whole
    // sidebar is out of sight.
    return !field_->isHidden();
}

void SidebarCell::paintEvent(QPaintEvent*)
{
    if (!rowSelected_ || tint_.alpha() == 0) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The band covers only the upper 36 px, however tall the row is. In a row 240 px wide it spans
    // 10 to 230 across and 1 to 35 down.
    shape.addRoundedRect(QRectF(0, 0, width(), bandHeight).adjusted(10, 1, -10, -1), 8, 8);
    painter.fillPath(shape, tint_);
}

void SidebarCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

// Hidden parts keep their place: the title always ends before the shared
// mark's room, and the count's right edge stays put.
void SidebarCell::layoutParts()
{
    // Parts are centred in the band and not in the full height: an 18 px icon in a row of 36 px or
    // more starts at 9.
    const int band = std::min(height(), bandHeight);
    const auto centred = [band](int h) { return (band - h) / 2; };
    const int lead = contentsMargins().left() + leading;
    const int lineHeight = std::max(title_->sizeHint().height(), 18);
    icon_->setGeometry(lead, centred(iconWidth), iconWidth, iconWidth);
    const int countWidth = count_->text().isEmpty() ? 0 : count_->sizeHint().width();
    const int countRight = width() - countInset;
    count_->setGeometry(countRight - countWidth, centred(lineHeight), countWidth, lineHeight);
    // Worked from the right edge inwards. With a width of 240 and a count 8 px wide, the count
    // starts at 212 and the mark at 220 - 8 - 12 - 15 = 185. With no left margin the title starts
    // at 44 and gets at most 185 - 6 - 44 = 135.
    const int markLeft = countRight - countWidth - countGap - markWidth;
    sharedMark_->setGeometry(markLeft, centred(markWidth), markWidth, markWidth);
    const int titleLeft = lead + iconWidth + titleGap;
    // A very narrow row would make this negative, so it stops at 0.
    const int titleWidth = std::max(0, std::min(title_->sizeHint().width(), markLeft - markGap - titleLeft));
    title_->setGeometry(titleLeft, centred(lineHeight), titleWidth, lineHeight);
    if (isEditing()) {
        field_->setGeometry(titleLeft, centred(lineHeight), std::max(0, markLeft - markGap - titleLeft), lineHeight);
    }
    addButton_->setGeometry(width() - addCentreInset_ - addWidth / 2, centred(addHeight), addWidth, addHeight);
}

} // namespace tf::app
