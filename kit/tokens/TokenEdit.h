#pragma once

#include <QList>
#include <QStringList>
#include <QTextEdit>
#include <QVariant>

#include <functional>
#include <optional>

namespace tf::kit {

class TokenCompletionList;

// A wrapping line of text in which tokens stand as atomic chips, one
// object replacement character (U+FFFC) each: the caret moves between
// them, Backspace and Delete take a whole chip, a double click turns a chip
// back into its editing text. "," and Return make a chip of the plain text
// around the caret through the owner's reader; text the reader makes
// nothing of stays plain. While typing, a list of the owner's completions
// hangs under the caret, its first row selected; Return takes it. Pasted
// text is read piece by piece as if typed. It knows nothing of what the
// chips stand for.
class TokenEdit : public QTextEdit {
    Q_OBJECT

public:
    struct Chip {
        // The owner's value behind the chip.
        QVariant value;
        // What the chip shows, and its accessible name.
        QString title;
        // The text the chip turns into when it is edited.
        QString editingText;
    };
    // One piece of the content: a chip, or plain text.
    struct Item {
        std::optional<Chip> chip;
        QString text;
    };
    using Reader = std::function<std::optional<Chip>(const QString& text)>;
    using Completer = std::function<QStringList(const QString& text)>;

    static constexpr char16_t chipCharacter = u'\uFFFC';

    explicit TokenEdit(QWidget* parent = nullptr);
    ~TokenEdit() override;

    void setReader(Reader reader) { reader_ = std::move(reader); }
    void setCompleter(Completer completer) { completer_ = std::move(completer); }

    // The content in order: chips and the plain text between them.
    QList<Item> items() const;
    // Replaces the content; the caret goes to the end.
    void setItems(const QList<Item>& items);
    // The whole text, one U+FFFC per chip.
    QString editorText() const;
    int chipCount() const;
    std::optional<Chip> chipAt(int index) const;
    // The chip's rectangle in the widget.
    QRect chipRect(int index) const;

    // The completions shown now, and the selected row (-1: none).
    QStringList completions() const;
    int selectedCompletion() const;
    TokenCompletionList* completionList() const { return list_; }

    // The height of a document of these chips at this width.
    static int heightFor(const QStringList& titles, const QFont& font, int width);
    // The first line's baseline, from the top of a one-line editor.
    static int firstBaseline(const QFont& font);

signals:
    // The focus left the editor for another control of its window.
    void editingEnded();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;

private:
    static void configureDocument(QTextDocument& document);
    static QTextCharFormat chipFormat(const Chip& chip);
    static std::optional<Chip> chipOf(const QTextCharFormat& format);
    // The document position of the chip with this index.
    std::optional<int> chipPosition(int index) const;
    // The plain run around the caret: from the chip before to the chip after.
    QTextCursor runAroundCaret() const;
    // Makes a chip of the run around the caret; false when it stays text.
    bool tokenizeRun();
    bool tokenize(QTextCursor run);
    void insertTyped(const QString& text);
    void takeCompletion(int row);
    void refreshCompletions();
    bool chipSelected(int position) const;
    std::optional<int> chipUnder(const QPoint& point) const;

    Reader reader_;
    Completer completer_;
    TokenCompletionList* list_;
    // Writes by the editor itself show no completions.
    bool quiet_ = false;
};

} // namespace tf::kit
