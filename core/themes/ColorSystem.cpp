/*
 * Names the palette's entries and works out colours a palette does not give. The key lists and the
 * fallback() table are built once, and fallbackSource() follows the table to the entry an accent
 * borrows from. onColor() and dangerColor() choose by measured contrast instead. Nothing here
 * changes a palette: the functions return a key or a colour, and the caller inserts it.
 */
#include "core/themes/ColorSystem.h"

#include <optional>

namespace tf::ColorSystem {
namespace {

const QString white = QStringLiteral("#FFFFFF");
const QString black = QStringLiteral("#000000");

// The first mix of `from` towards `to` at i / 20, i = 0 to 20, that reads at
// 4.5 to 1 on the background.
std::optional<QString> firstReadableStep(const QString& from, const QString& to, const QString& background)
{
    // Step 0 is the unchanged colour, so one that already reads is kept, and step 20 is the target
    // itself. Dividing by 20.0 keeps the fraction, which integer division would drop.
    for (int i = 0; i <= 20; ++i) {
        const QString candidate = M::mix(from, to, i / 20.0);
        if (M::contrast(candidate, background, M::thresholdWcag) >= 4.5)
            return candidate;
    }
    return std::nullopt;
}

} // namespace

const QStringList& required()
{
    static const QStringList keys{QStringLiteral("bg.sunken"), QStringLiteral("bg.base"), QStringLiteral("bg.raised"),
        QStringLiteral("bg.selected"), QStringLiteral("border.subtle"), QStringLiteral("border.base"),
        QStringLiteral("border.selected"), QStringLiteral("fill.base"), QStringLiteral("fill.hover"),
        QStringLiteral("fill.pressed"), QStringLiteral("solid.base"), QStringLiteral("solid.hover"),
        QStringLiteral("on.solid"), QStringLiteral("fg.primary"), QStringLiteral("fg.secondary"),
        QStringLiteral("fg.tertiary"), QStringLiteral("fg.danger")};
    return keys;
}

const QStringList& accents()
{
    static const QStringList keys{QStringLiteral("buttons"), QStringLiteral("navActive"), QStringLiteral("navIcon"),
        QStringLiteral("pills"), QStringLiteral("filters"), QStringLiteral("detailActions"), QStringLiteral("ribbon"),
        QStringLiteral("title"), QStringLiteral("due"), QStringLiteral("dueToday"), QStringLiteral("link"),
        QStringLiteral("navSelected")};
    return keys;
}

const QStringList& variables()
{
    static const QStringList keys = required() + accents();
    return keys;
}

const QMap<QString, QString>& fallback()
{
    static const QMap<QString, QString> table{
        {QStringLiteral("buttons"), QStringLiteral("fg.secondary")},
        {QStringLiteral("navActive"), QStringLiteral("buttons")},
        {QStringLiteral("navIcon"), QStringLiteral("buttons")},
        {QStringLiteral("pills"), QStringLiteral("buttons")},
        {QStringLiteral("filters"), QStringLiteral("buttons")},
        {QStringLiteral("detailActions"), QStringLiteral("buttons")},
        {QStringLiteral("ribbon"), QStringLiteral("solid.base")},
        {QStringLiteral("title"), QStringLiteral("fg.primary")},
        {QStringLiteral("due"), QStringLiteral("fg.secondary")},
        {QStringLiteral("dueToday"), QStringLiteral("due")},
        {QStringLiteral("link"), QStringLiteral("buttons")},
        {QStringLiteral("navSelected"), QStringLiteral("bg.sunken")},
    };
    return table;
}

QString fallbackSource(const QString& accent, const Palette& palette)
{
    const QMap<QString, QString>& chain = fallback();
    QString source = chain.value(accent);
    // Moves on from each accent the palette lacks. For dueToday without due, the source goes from
    // due to fg.secondary, which has no row in the table, and the loop stops. The table must hold
    // no cycle or this would not end. The entry found may itself be missing from the palette,
    // which resolved() checks before copying.
    while (chain.contains(source) && !palette.contains(source))
        source = chain.value(source);
    return source;
}

QString onColor(const Palette& map, const QString& background)
{
    QString best = white;
    double bestContrast = M::contrast(best, background);
    for (const QString& candidate : {map.value(QStringLiteral("fg.primary")), map.value(QStringLiteral("bg.sunken"))}) {
        const double c = M::contrast(candidate, background);
        // White stays on a tie, because a candidate has to be strictly better.
        if (c > bestContrast) {
            best = candidate;
            bestContrast = c;
        }
    }
    return best;
}

// The base red when it already reads at 4.5 to 1, else the red moved in
// steps of five per cent towards an ink that reads.
QString dangerColor(const Palette& map)
{
    const QString bg = map.value(QStringLiteral("bg.raised"));
    const QString fg = map.value(QStringLiteral("fg.primary"));
    const bool dark = M::luma(bg) < 0.4;
    // When the text is lighter than the background, this makes the reference slightly lighter too,
    // so a light red that reaches 4.5 there has some contrast to spare on bg.raised itself.
    const QString reference = dark ? M::mix(bg, fg, 0.07) : bg;
    const QString extreme = dark ? white : black;
    const QString ink = firstReadableStep(fg, extreme, reference).value_or(extreme);
    const QString red = dark ? QStringLiteral("#FF7A7A") : QStringLiteral("#C9372C");
    // The last step tries the ink itself, so the fallback here applies only when not even the ink
    // reached 4.5; it is then plain white or black.
    return firstReadableStep(red, ink, reference).value_or(ink);
}

} // namespace tf::ColorSystem
