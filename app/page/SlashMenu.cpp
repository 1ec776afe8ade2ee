/*
 * Builds a popup menu whose rows show a title with a symbol and, right-aligned in a column, a
 * short hint. The constructor stores each hint as a dynamic property on its action, and a proxy
 * style owned by the menu reads it back through hintOf while painting. The same style widens the
 * rows so that the column fits. Triggering a row emits chosen with the entry's index.
 */
#include "app/page/SlashMenu.h"

#include "kit/desktop/Symbols.h"

#include <QAction>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include <algorithm>

namespace tf::app {

namespace {

// The property is the only link between the constructor, which writes it, and hintOf, which reads
// it, so both must use this one name.
const char* const hintProperty = "tfSlashHint";
// Where the hints end, from the start of the titles.
constexpr int hintStop = 200;
constexpr int hintPixels = 11;

QFont hintFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(hintPixels);
    font.setWeight(QFont::Normal);
    return font;
}

// Qt's menus draw an item's text in one font and colour: the style draws
// the title as Qt does, then the hint in its own font and colour, and makes
// every item wide enough for the hint column.
class HintStyle : public QProxyStyle {
public:
    explicit HintStyle(QColor color) : color_(color) {}

    // Sets a minimum width for normal items; separators keep Qt's size. With a 16-pixel icon
    // column a title starts at 16 + 3 × 6 = 34, so the row gets at least 34 + 200 + 6 = 240
    // pixels, and more where Qt asks for more.
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
        const QWidget* widget) const override
    {
        QSize out = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (type == CT_MenuItem)
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
                item && item->menuItemType == QStyleOptionMenuItem::Normal)
                out.setWidth(std::max(out.width(), textStart(*item) + hintStop + margin()));
        return out;
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget) const override
    {
        // Qt paints the whole item first, background included; a hint drawn before it would be
        // covered by the highlight.
        QProxyStyle::drawControl(element, option, painter, widget);
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        const auto* menu = qobject_cast<const QMenu*>(widget);
        if (element != CE_MenuItem || !item || !menu)
            return;
        // The style option carries no action, so the action is found by the centre of the row
        // being painted.
        const QAction* action = menu->actionAt(item->rect.center());
        const QString hint = action ? SlashMenu::hintOf(*action) : QString();
        if (hint.isEmpty())
            return;
        // A highlighted but disabled row keeps the plain hint colour.
        const bool selected = (item->state & State_Selected) && (item->state & State_Enabled);
        painter->save();
        painter->setFont(hintFont());
        painter->setPen(selected ? item->palette.color(QPalette::HighlightedText) : color_);
        // The hint ends at the column or, in a narrower row, one margin before the row's edge, so
        // it is not drawn past the item.
        const int right = std::min(item->rect.left() + textStart(*item) + hintStop, item->rect.right() - margin());
        painter->drawText(QRect(item->rect.left(), item->rect.top(), right - item->rect.left(), item->rect.height()),
            Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, hint);
        painter->restore();
    }

private:
    // Past the icon column, where the style starts a title.
    int textStart(const QStyleOptionMenuItem& item) const
    {
        return std::max(item.maxIconWidth, pixelMetric(PM_SmallIconSize)) + 3 * margin();
    }
    int margin() const { return 6; }

    QColor color_;
};

} // namespace

SlashMenu::SlashMenu(const std::vector<Entry>& entries, const QColor& hintColor, QWidget* parent) : QMenu(parent)
{
    setObjectName(QStringLiteral("SlashMenu"));
    auto* style = new HintStyle(hintColor);
    // setStyle does not take ownership; as a child of the menu the style is deleted with it.
    style->setParent(this);
    setStyle(style);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        // Qt reads a single ampersand as a shortcut marker, so "Q&A" is passed as "Q&&A" and shows
        // as "Q&A".
        QAction* action = addAction(kit::Symbols::inkIcon(entry.symbol),
            QString(entry.title).replace(u'&', QStringLiteral("&&")));
        action->setData(int(i));
        action->setProperty(hintProperty, entry.hint);
        connect(action, &QAction::triggered, this, [this, tag = int(i)] { emit chosen(tag); });
    }
}

QString SlashMenu::hintOf(const QAction& action)
{
    return action.property(hintProperty).toString();
}

} // namespace tf::app
