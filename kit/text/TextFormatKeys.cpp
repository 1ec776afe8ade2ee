/*
 * Translates the kit's attributes, paragraph styles and display facts into Qt formats and back.
 * Attribute names get their property numbers from one registry behind a mutex, with caches per
 * thread in front of it; these cannot go stale, because an entry is never changed or removed.
 * Paragraph spacing takes two steps: applyParagraphStyle() stores a paragraph's own values, then
 * settleMargins() works out the Qt margins from them and the paragraph before.
 */
#include "kit/text/TextFormatKeys.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QFontMetricsF>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <array>

namespace tf::kit::textFormatKeys {

namespace {

// Lies above the fixed keys of the header, which end at UserProperty + 4, so one comparison in
// nameOf() tells attributes from them.
constexpr int firstAttributeProperty = QTextFormat::UserProperty + 0x100;

// Two directions of one mapping, filled under the same lock so that each number handed out has its
// name.
struct Registry {
    QMutex mutex;
    QHash<QString, int> properties;
    QHash<int, QString> names;
};

Registry& registry()
{
    static Registry shared;
    return shared;
}

// Measured once per font for the thread.
double fontHeight(const QFont& font)
{
    thread_local QHash<QString, double> heights;
    const QString key = font.key();
    if (const auto found = heights.constFind(key); found != heights.cend())
        return *found;
    const double height = QFontMetricsF(font).height();
    heights.insert(key, height);
    return height;
}

} // namespace

// Read for every run the storage writes: each thread keeps the properties
// it has seen, as nameOf does the names. A text holds a few names over and
// over: the latest are compared before any is hashed.
int propertyOf(const QString& name)
{
    struct Recent {
        QString name;
        int property = 0;
    };
    thread_local std::array<Recent, 8> recent;
    thread_local std::size_t next = 0;
    for (const Recent& known : recent) {
        // Property 0 marks a slot not yet filled; without that check an empty name would match
        // such a slot and get 0.
        if (known.property != 0 && known.name == name)
            return known.property;
    }
    thread_local QHash<QString, int> seen;
    if (const auto found = seen.constFind(name); found != seen.cend()) {
        // Slots are refilled in turn, the ninth entry replacing the first. A name gets here from
        // its second lookup on, as the first ends in the registry below.
        recent[next++ % recent.size()] = {name, *found};
        return *found;
    }
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    auto it = r.properties.find(name);
    if (it == r.properties.end()) {
        // Numbers follow the order of first use: the third name gets firstAttributeProperty + 2.
        // They hold for this process only, so it is the name that identifies an attribute
        // elsewhere.
        const int property = firstAttributeProperty + static_cast<int>(r.properties.size());
        it = r.properties.insert(name, property);
        r.names.insert(property, name);
    }
    seen.insert(name, *it);
    return *it;
}

// Read for every character format the storage looks at: each thread keeps
// the names it has seen, asking the shared registry only for new ones.
QString nameOf(int property)
{
    thread_local QHash<int, QString> seen;
    if (const auto found = seen.constFind(property); found != seen.cend())
        return *found;
    // Qt's own properties and the fixed keys leave here without taking the lock.
    if (property < firstAttributeProperty)
        return {};
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    const auto found = r.names.constFind(property);
    // A miss is not remembered, since the number may be given to a name later.
    if (found == r.names.cend())
        return {};
    seen.insert(property, *found);
    return *found;
}

void applyAttributes(QTextFormat& format, const TextAttributes& attributes)
{
    for (const auto& [name, value] : attributes)
        format.setProperty(propertyOf(name), value);
}

TextAttributes attributesOf(const QTextFormat& format)
{
    TextAttributes result;
    const QMap<int, QVariant> properties = format.properties();
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        const QString name = nameOf(it.key());
        if (!name.isEmpty())
            result[name] = it.value();
    }
    return result;
}

ParagraphStyle paragraphStyleOf(const QTextBlockFormat& format)
{
    ParagraphStyle style;
    style.headIndent = format.leftMargin();
    // Qt counts the text indent from the left margin, the style from the edge: a margin of 20 and
    // an indent of -8 give a first line at 12.
    style.firstLineIndent = format.leftMargin() + format.textIndent();
    // The stored spacing goes before the margin, which settleMargins() may have changed to include
    // the previous paragraph's; a format without it falls back to Qt's margin.
    style.spacingBefore = format.hasProperty(spacingBeforeProperty) ? format.doubleProperty(spacingBeforeProperty)
                                                                    : format.topMargin();
    style.spacingAfter = format.hasProperty(spacingAfterProperty) ? format.doubleProperty(spacingAfterProperty)
                                                                  : format.bottomMargin();
    style.listLevel = format.intProperty(listLevelProperty);
    style.tailIndent = format.rightMargin();
    style.lineHeight = format.lineHeightType() == QTextBlockFormat::FixedHeight ? format.lineHeight() : 0;
    return style;
}

void applyParagraphStyle(QTextBlockFormat& format, const ParagraphStyle& style)
{
    format.setLeftMargin(style.headIndent);
    format.setTextIndent(style.firstLineIndent - style.headIndent);
    format.setRightMargin(style.tailIndent);
    format.setProperty(spacingBeforeProperty, style.spacingBefore);
    format.setProperty(spacingAfterProperty, style.spacingAfter);
    if (style.lineHeight > 0)
        format.setLineHeight(style.lineHeight, QTextBlockFormat::FixedHeight);
    else
        format.setLineHeight(0, QTextBlockFormat::SingleHeight);
    // Level 0 is kept as no property at all, so that such a format equals one that never had a
    // level.
    if (style.listLevel != 0)
        format.setProperty(listLevelProperty, style.listLevel);
    else
        format.clearProperty(listLevelProperty);
}

// Expects the spacing properties to be set: they stay untouched here, so settling again gives the
// same margins, whereas a bare top margin would be read as spacing and added to.
void settleMargins(QTextBlockFormat& format, const QTextBlockFormat* previous, bool last)
{
    const ParagraphStyle own = paragraphStyleOf(format);
    const double before = own.spacingBefore + (previous ? paragraphStyleOf(*previous).spacingAfter : 0);
    // After a paragraph with 6 below, one with 4 above gets a top margin of 10. The bottom margin
    // of 0 on all but the last keeps Qt's choice of the larger margin from changing that sum.
    format.setTopMargin(before);
    format.setBottomMargin(last ? own.spacingAfter : 0);
}

TextDisplay displayOf(const QTextCharFormat& format)
{
    TextDisplay display;
    // An unset brush would read as black; the check leaves the colour invalid instead, which
    // applyDisplay() turns back into no brush.
    display.font = format.font();
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        display.color = format.foreground().color();
    display.strike = format.fontStrikeOut();
    display.underline = format.fontUnderline();
    if (format.hasProperty(QTextFormat::BackgroundBrush))
        display.background = format.background().color();
    if (format.isAnchor())
        display.link = QUrl(format.anchorHref());
    // Qt holds the offset as a percentage of the font's height: 25 at a height of 20 is 5 pixels.
    display.baselineOffset = format.baselineOffset() * fontHeight(display.font) / 100;
    return display;
}

// Qt raises a run by a share of its own font's height.
void applyDisplay(QTextCharFormat& format, const TextDisplay& display)
{
    // Has to come before the strike and underline below, because it sets those from the font as
    // well.
    format.setFont(display.font, QTextCharFormat::FontPropertiesAll);
    if (display.color.isValid())
        format.setForeground(display.color);
    else
        format.clearForeground();
    format.setFontStrikeOut(display.strike);
    format.setFontUnderline(display.underline);
    if (display.background.isValid())
        format.setBackground(display.background);
    else
        format.clearBackground();
    format.setAnchor(!display.link.isEmpty());
    if (display.link.isEmpty())
        format.clearProperty(QTextFormat::AnchorHref);
    else
        format.setAnchorHref(display.link.toString());
    // The height is looked up only for a raised run, and a height of 0 clears the offset rather
    // than dividing by it.
    const double height = display.baselineOffset != 0 ? fontHeight(display.font) : 0;
    if (height > 0)
        format.setBaselineOffset(100 * display.baselineOffset / height);
    else
        format.clearProperty(QTextFormat::TextBaselineOffset);
}

} // namespace tf::kit::textFormatKeys
