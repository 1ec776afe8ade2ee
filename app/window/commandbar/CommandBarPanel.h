#pragma once

#include "core/themes/CommandBar.h"
#include "core/themes/CommandBarSections.h"
#include "core/themes/CommandSearch.h"
#include "kit/tables/RowTableSource.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <map>
#include <optional>
#include <variant>
#include <vector>

class QLabel;
class QLineEdit;

namespace tf::kit {
class FloatingPanel;
class RowTable;
} // namespace tf::kit

namespace tf::app {

class AppModel;
class CardView;
class CommandHitsReader;
class MainWindowController;
struct Palette;

// The command bar: a card with a search field over titled sections of
// commands, lists and to-dos, floating over a main window on a scrim. It is
// a child of the window (placed by its owner, never a window of its own) and
// is made anew at every opening. At most one bar is open in the process,
// whichever window asked. Main thread only.
class CommandBarPanel : public QWidget, public kit::RowTableSource {
    Q_OBJECT

public:
    // One table row: a section title, or a result by its index in shown().
    struct Header {
        QString title;
        bool operator==(const Header&) const = default;
    };
    struct ResultRow {
        int index = 0;
        bool operator==(const ResultRow&) const = default;
    };
    using Row = std::variant<Header, ResultRow>;

    // What one result row shows; keys keep the designed modifier symbols.
    struct Parts {
        QString symbol;
        QString text;
        QStringList keys;
        std::optional<bool> toggle;
        QString detail;
        QString snippet;
        std::optional<bool> checkbox;
        bool operator==(const Parts&) const = default;
    };

    static constexpr int panelWidth = 640;
    static constexpr int cardWidth = 560;
    static constexpr int margin = 40;
    static constexpr int headerHeight = 30;
    static constexpr int resultHeight = 36;
    static constexpr int emptyTableHeight = 40;
    static constexpr int tallestTable = 588;
    static constexpr int fieldArea = 63;
    static constexpr int drillLimit = 100;

    // Closes the open bar, whichever window it serves; else opens a new
    // one over `controller`'s window.
    static void toggle(MainWindowController& controller);
    // The open bar, if any.
    static CommandBarPanel* current();

    explicit CommandBarPanel(MainWindowController& controller);
    ~CommandBarPanel() override;

    void show();
    void close();
    bool isOpen() const;

    // The results (CommandBarRefresh.cpp).
    CommandBar::Context makeContext() const;
    void refresh();
    int rowsHeight() const;
    void moveChoice(int from);
    void queryChanged();
    void setDrill(const std::optional<QString>& drill, const std::optional<QString>& adding);
    QString placeholder() const;
    // The commands the bar searches for the context: the catalogue without "indent".
    static std::vector<Command> commands(const CommandBar::Context& context);

    // Performing (CommandBarPerform.cpp).
    void perform(const CommandSearch::Result& result);
    void performResult(int index);
    // performResult once the hits of the typed words are shown: at once when
    // they are, else as soon as they arrive.
    void performAfterHits(int index);
    void addToList(int index);
    static void add(const QString& text, const std::optional<QString>& listID, AppModel& model);

    // Row pieces (CommandBarParts.cpp).
    Parts parts(const CommandSearch::Result& result) const;
    static QString symbol(const QString& commandID, bool completed);
    // The web address on the program's pasteboard, read afresh.
    static std::optional<QString> clipboardURL();

    // Where the card goes in a window of this height, for rows this high:
    // its top and its height (the table scrolls in what is left).
    struct Placement {
        int top = 0;
        int height = 0;
        bool operator==(const Placement&) const = default;
    };
    static Placement place(int windowHeight, int rowsHeight);

    MainWindowController* controller() const;
    QLineEdit* field() const { return field_; }
    kit::RowTable* table() const { return table_; }
    CardView* card() const { return card_; }
    QLabel* emptyLabel() const { return empty_; }
    kit::FloatingPanel* floating() const { return floating_; }
    const std::vector<CommandSearch::Result>& shown() const { return shown_; }
    const std::vector<Row>& rows() const { return rows_; }
    const std::optional<CommandBar::Context>& drawnContext() const { return drawnContext_; }
    const std::optional<QString>& drill() const { return drill_; }
    const std::optional<QString>& adding() const { return adding_; }
    int chosen() const { return chosen_; }

    // The table's source.
    int numberOfRows(const kit::RowTable& table) const override;
    int heightOfRow(const kit::RowTable& table, int row) const override;
    QString identifierOfRow(const kit::RowTable& table, int row) const override;
    QWidget* makeRowWidget(kit::RowTable& table, const QString& identifier) override;
    void configureRowWidget(kit::RowTable& table, QWidget* widget, int row) override;
    QString accessibleNameOfRow(const kit::RowTable& table, int row) const override;
    bool shouldSelectRow(const kit::RowTable& table, int row) const override;
    void selectionDidChange(kit::RowTable& table) override;
    void clickedRow(kit::RowTable& table, int row, Qt::KeyboardModifiers modifiers) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void build();
    void applyLook(const Palette& palette);
    void resizeBar();
    // Keys of the field (CommandBarKeys.cpp); true when handled.
    bool handlesKey(int key, Qt::KeyboardModifiers modifiers) const;
    bool key(int key, Qt::KeyboardModifiers modifiers);
    void pressReturn(Qt::KeyboardModifiers modifiers);
    void hitsArrived();
    int rowOfResult(int index) const;
    void scrollToFirstHeader();
    std::vector<CommandBarSections::Section> sections(const CommandBar::Context& context, const QString& query);
    std::optional<CommandSearch::Result> recentItem(const QString& taskID,
        const std::vector<std::pair<QString, QString>>& lists) const;
    static void remember(const CommandSearch::Result& result);

    QPointer<MainWindowController> controller_;
    QLineEdit* field_ = nullptr;
    kit::RowTable* table_ = nullptr;
    CardView* card_ = nullptr;
    QLabel* magnifier_ = nullptr;
    QWidget* topLine_ = nullptr;
    QLabel* empty_ = nullptr;
    kit::FloatingPanel* floating_ = nullptr;
    CommandHitsReader* hitsReader_ = nullptr;
    // A Return pressed before the hits of the typed words arrived: performed
    // once they have, so that it never takes a hit of older words.
    std::optional<Qt::KeyboardModifiers> returnPending_;
    std::optional<int> resultPending_;
    std::vector<CommandSearch::Result> shown_;
    std::vector<Row> rows_;
    std::optional<CommandBar::Context> drawnContext_;
    // The to-dos of the shown item results, read once per refresh.
    std::map<QString, std::optional<TaskRecord>> shownTasks_;
    std::optional<QString> drill_;
    std::optional<QString> adding_;
    int chosen_ = 0;
};

} // namespace tf::app
