/*
 * Builds the list of built-in themes from constant tables. A theme is known by its position: one
 * index picks a record in the entries array and a column in both the light and the dark table, and
 * paletteOf gathers that column into a ColorSet. Theme::all does this work on its first call and
 * returns the same vector afterwards. Adding, removing or moving a theme therefore means changing
 * the records and the columns of both tables together, or themes end up with each other's colours.
 */
#include "core/themes/Theme.h"

// The built-in catalogue. Each palette sets only some entries: completion and
// the fallbacks supply the rest. Rows are entries, columns the themes in
// catalogue order; a null leaves the entry out.
namespace tf {
namespace {

// Sizes the rows of both tables, the entries array and the loop in Theme::all. After raising it, a
// row with too few values still compiles: the missing cells become null pointers and read as
// entries left out.
constexpr int themeCount = 8;

struct PaletteRow {
    const char* entry;
    // Cell i belongs to entries[i]. The text has to stay ASCII, because paletteOf reads it as
    // Latin-1.
    std::array<const char*, themeCount> values;
};

// The first sixteen rows are filled for all eight themes; nulls start at navActive. Purple, the
// last column, has nothing after fg.tertiary and so gives 16 entries, while Notes adds navActive,
// navIcon and on.ribbon and gives 19.
const PaletteRow lightRows[] = {
    {"bg.sunken", {"#E4E4E4", "#E5E5E7", "#DCE0E8", "#F2E9E1", "#E6E8EB", "#E3DECF", "#D5EAE2", "#EDDAEB"}},
    {"bg.base", {"#F2F2F2", "#F2F1F3", "#E6E9EF", "#FAF4ED", "#EEF0F2", "#F0EBDC", "#E9F1ED", "#F7EAF5"}},
    {"bg.raised", {"#FFFFFF", "#FEFDFE", "#EFF1F5", "#FEFBF8", "#FFFFFF", "#FEFAEF", "#FFFFFF", "#FDFCFF"}},
    {"bg.selected", {"#F8F8F8", "#F7F6F8", "#DCE0E8", "#F4EDE8", "#F8F9FA", "#FBF5E6", "#F4FAF7", "#FEF1FC"}},
    {"border.subtle", {"#E8E8E8", "#EAE9EB", "#DCE0E8", "#F4EDE8", "#E5E7EB", "#E6E1D3", "#D3ECE0", "#F1DEEE"}},
    {"border.base", {"#E4E4E4", "#E1E0E2", "#CCD0DA", "#DFDAD9", "#C5C5C8", "#D5D0C2", "#D4EAE0", "#E7D4E4"}},
    {"border.selected", {"#D8453B", "#FFAE00", "#E64553", "#CECACD", "#C5C5C8", "#E66868", "#12785E", "#954190"}},
    {"fill.base", {"#E4E4E4", "#DBDADC", "#CCD0DA", "#F4EDE8", "#D1D6DC", "#E0DACC", "#C9EBDB", "#E9CDE5"}},
    {"fill.hover", {"#DBDBDB", "#D1D0D2", "#BCC0CC", "#DFDAD9", "#9AA4B2", "#D6D0C2", "#BEE1D1", "#DCC0D8"}},
    {"fill.pressed", {"#D4D4D4", "#C4C3C5", "#ACB0BE", "#CECACD", "#CAD0D7", "#CCC6B9", "#B4D7C7", "#E9CDE5"}},
    {"solid.base", {"#E62E1E", "#FFAE00", "#E64553", "#D7827E", "#F29718", "#DFA000", "#12785E", "#954190"}},
    {"solid.hover", {"#D13F36", "#F7BC57", "#D20F39", "#B4637A", "#DB9036", "#EBAE31", "#32876E", "#8C3D87"}},
    {"on.solid", {"#FFFFFF", "#FFFFFF", "#EFF1F5", "#FFFAF3", "#FFFFFF", "#FDF6E3", "#FFFFFF", "#FFFFFF"}},
    {"fg.primary", {"#2A2722", "#1C1B1D", "#4C4F69", "#575279", "#5C6166", "#322E22", "#1B342A", "#4B3048"}},
    {"fg.secondary", {"#6F6F6F", "#6D6D71", "#5C5F77", "#797593", "#828E9F", "#736E62", "#12785E", "#954190"}},
    {"fg.tertiary", {"#8F8F8F", "#A0A0A3", "#6C6F85", "#9893A5", "#828E9F", "#858073", "#659983", "#B15BAB"}},
    {"navActive", {"#E62E1E", "#FFAE00", "#7287FD", "#EA9D34", "#22A4E6", "#DFA000", nullptr, nullptr}},
    {"navIcon", {"#E62E1E", "#FFAE00", "#7287FD", "#EA9D34", "#22A4E6", "#DFA000", nullptr, nullptr}},
    {"filters", {"#E62E1E", nullptr, "#E64553", nullptr, "#22A4E6", nullptr, "#12785E", nullptr}},
    {"on.ribbon", {nullptr, "#FFFFFF", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"title", {nullptr, nullptr, "#E64553", "#575279", "#F29718", "#736E62", "#12785E", nullptr}},
    {"buttons", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "#12785E", nullptr}},
};

// The row set differs from the light one near its end: due appears here and on.ribbon does not.
// Ayu fills filters, title, buttons and due on top of the sixteen full rows, which makes 20
// entries.
const PaletteRow darkRows[] = {
    {"bg.sunken", {"#171615", "#161616", "#11111B", "#191724", "#010102", "#232A2E", "#0C1613", "#181322"}},
    {"bg.base", {"#1D1D1C", "#1F1F1F", "#181825", "#1F1D2E", "#0D1017", "#2D353B", "#161D1B", "#1F1A29"}},
    {"bg.raised", {"#292827", "#282828", "#1E1E2E", "#26233A", "#141821", "#343F44", "#1A2724", "#272232"}},
    {"bg.selected", {"#2F2E2D", "#2E2E2E", "#313244", "#403D52", "#1B1F29", "#3D484D", "#1E302B", "#2C2639"}},
    {"border.subtle", {"#252423", "#242424", "#1E1E2E", "#26233A", "#1B1F29", "#343F44", "#152521", "#25202F"}},
    {"border.base", {"#3E3D3C", "#383838", "#313244", "#524F67", "#333B44", "#4F585E", "#1A2A26", "#353040"}},
    {"border.selected", {"#E5574B", "#F6AE1A", "#7F849C", "#524F67", "#404953", "#56635F", "#56C699", "#373346"}},
    {"fill.base", {"#40403E", "#383839", "#45475A", "#524F67", "#333B44", "#475258", "#273D37", "#3D364D"}},
    {"fill.hover", {"#494847", "#404041", "#585B70", "#524F67", "#404953", "#4F585E", "#3A4C47", "#453E55"}},
    {"fill.pressed", {"#434241", "#383839", "#585B70", "#6E6A86", "#4D5763", "#475258", "#273D37", "#3D364D"}},
    {"solid.base", {"#EA3E35", "#F6AE1A", "#F38BA8", "#EB6F92", "#E6B450", "#DBBC7F", "#56C699", "#DD9AD6"}},
    {"solid.hover", {"#E96053", "#FFBE4C", "#EBA0AC", "#EB6F92", "#E0B664", "#FCDC9E", "#2BA378", "#BC7BB6"}},
    {"on.solid", {"#FFFFFF", "#161616", "#11111B", "#191724", "#0F131A", "#2D353B", "#091411", "#16131D"}},
    {"fg.primary", {"#EEEAE3", "#EBEBEA", "#CDD6F4", "#E0DEF4", "#BFBDB6", "#D3C6AA", "#D7F4FF", "#F2D3EE"}},
    {"fg.secondary", {"#696868", "#9E9C9C", "#9399B2", "#908CAA", "#667381", "#9DA9A0", "#6DC29D", "#DD9AD6"}},
    {"fg.tertiary", {"#585756", "#6E6E6F", "#6C7086", "#6E6A86", "#5A6673", "#7A8478", "#478B6E", "#9A6B95"}},
    {"navActive", {"#EA3E35", "#F6AE1A", "#74C7EC", "#F6C177", nullptr, nullptr, nullptr, "#DD9AD6"}},
    {"navIcon", {"#EA3E35", "#F6AE1A", "#74C7EC", "#F6C177", nullptr, nullptr, nullptr, "#DD9AD6"}},
    {"filters", {"#EA3E35", nullptr, "#F38BA8", nullptr, "#59C2FF", "#DBBC7F", nullptr, nullptr}},
    {"title", {nullptr, "#F6AE1A", "#F38BA8", "#F6C177", "#E6B450", "#DBBC7F", "#56C699", "#DD9AD6"}},
    {"buttons", {nullptr, nullptr, nullptr, nullptr, "#59C2FF", nullptr, nullptr, nullptr}},
    {"due", {nullptr, nullptr, nullptr, nullptr, "#FF8F40", nullptr, nullptr, nullptr}},
};

struct Entry {
    const char* id;
    const char* name;
    const char* note;
};

// The order counts twice: it selects the palette column, and it is the order of Theme::all, where
// Classic comes first.
const Entry entries[themeCount] = {
    {"classic", "Classic", "Warm with a red ribbon and checkbox"},
    {"notes", "Notes", "Neutral grey with a yellow ribbon and checkbox"},
    {"ctp", "Catppuccin", "Latte and Mocha, mapped"},
    {"rp", "Rosé Pine", "Dawn and Rosé Pine, mapped"},
    {"ayu", "Ayu", "Light and Dark, mapped"},
    {"everforest", "Everforest", "Light and Dark (medium), mapped"},
    {"mint", "Mint", "Monochrome, from the original design"},
    {"purple", "Purple", "Monochrome, lavender on ink"},
};

// Reads one column of a table from top to bottom. The row count is deduced from the array, so rows
// can be added to either table without touching a constant. The column must lie in 0 to themeCount
// - 1, since the array access does not check it.
template <std::size_t N>
ColorSet paletteOf(const PaletteRow (&rows)[N], int column, bool dark)
{
    ColorSystem::Palette values;
    // A null cell inserts no key at all, rather than an empty colour, so that completion can tell
    // a missing entry from a given one.
    for (const PaletteRow& row : rows)
        if (const char* value = row.values[column])
            values.insert(QString::fromLatin1(row.entry), QString::fromLatin1(value));
    return ColorSet(dark, values);
}

} // namespace

const std::vector<Theme>& Theme::all()
{
    // A function-local static is initialised once even when several threads make the first call
    // together; the others wait for it. The vector is const from then on, so references to its
    // elements stay valid.
    static const std::vector<Theme> themes = [] {
        std::vector<Theme> out;
        // These strings are decoded as UTF-8, unlike the palette text: read as Latin-1, the é of
        // Rosé Pine would turn into two characters.
        for (int i = 0; i < themeCount; ++i)
            out.emplace_back(QString::fromUtf8(entries[i].id), QString::fromUtf8(entries[i].name),
                QString::fromUtf8(entries[i].note), paletteOf(lightRows, i, false), paletteOf(darkRows, i, true));
        return out;
    }();
    return themes;
}

} // namespace tf
