#pragma once

#include "kit/text/AttributedText.h"
#include "kit/text/TextDisplay.h"

#include <QHash>
#include <QHashFunctions>
#include <QObject>
#include <QPointer>
#include <QTextCharFormat>
#include <QTextCursor>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QTextBlock;
class QTextDocument;

namespace tf::kit {

class DeferredLayout;
class UndoManager;

// The attributed text of an editor over a QTextDocument: custom attributes
// by name on characters (a newline carries its own), paragraph styles per
// block, attachments on object replacement characters, all addressed in
// UTF-16 code units equal to QString positions of text(). The text comes
// back exactly as given: each line feed, carriage return or paragraph
// separator ends a block of its own and is remembered as itself.
//
// Undo lives on the editor's UndoManager, not in the document: replace() is
// one step, attribute changes are none, and edits made by a text view
// (typing, deleting, committed input) are grouped into one step per word.
class TextStorage : public QObject {
    Q_OBJECT

public:
    explicit TextStorage(QObject* parent = nullptr);
    ~TextStorage() override;

    QTextDocument* document() const { return document_; }
    int length() const;
    QString text() const;
    // The attachments in `range` with their positions, in order.
    std::vector<std::pair<int, TextAttachmentPtr>> attachments(TextRange range) const;
    bool hasAttachments() const { return attachmentCount_ > 0; }
    // Counts the changes of text and attributes, so that a reader can keep
    // what it read until the next; none while a batch is open.
    std::optional<quint64> revision() const;
    // A change of one revision, in characters: [start, start + removed) of
    // the text before is [start, start + added) after. Attributes changed
    // alone have removed == added.
    struct Change {
        int start = 0;
        int removed = 0;
        int added = 0;
        bool operator==(const Change&) const = default;
    };
    // The changes since `revision` joined into one that covers them all,
    // so that a reader can re-read only what it covers; none when they are
    // not all known (too many since, or the text read again whole). No
    // change when `revision` is the current one.
    std::optional<Change> changeSince(quint64 revision) const;
    // The bit standing for an attribute name among a block's names.
    static quint64 nameBit(const QString& name) { return quint64(1) << (qHash(name) & 63); }

    // Reads past the end give none.
    std::optional<QVariant> attribute(const QString& name, int position) const;
    TextAttributes attributes(int position) const;
    // Calls `visit` with the start and the copy of each block, in order;
    // gives false, visiting none, while the copy waits for a batch's end.
    bool visitBlocks(const std::function<void(int start, const AttributedText& block)>& visit) const;
    // The same without a copy, held by the block copy: none while the copy
    // waits for a batch's end. Valid until the next change.
    const TextAttributes* keptAttributes(int position) const;
    ParagraphStyle paragraphStyle(int position) const;
    TextAttachmentPtr attachment(int position) const;
    // Calls `visit` for each longest run of equal values of `name` in
    // `range`, including runs without it (an invalid value).
    void enumerateAttribute(const QString& name, TextRange range,
        const std::function<void(const QVariant& value, TextRange run)>& visit) const;
    AttributedText attributedText(TextRange range) const;
    AttributedText attributedText() const;

    // Attribute changes add no undo step; the range is clamped to the text.
    // An invalid value removes the attribute.
    void setAttribute(const QString& name, const QVariant& value, TextRange range);
    void setParagraphStyle(TextRange range, const ParagraphStyle& style);
    // How the characters of `range` look; like attributes, no undo step and
    // no character change, and written only where it differs.
    void setDisplay(TextRange range, const TextDisplay& display);
    TextDisplay display(int position) const;
    // Groups attribute changes into one `edited` signal.
    void beginAttributeBatch();
    void endAttributeBatch();

    // Replaces the whole text, with no undo step (loading).
    void setAttributedText(const AttributedText& text);
    // Replaces `range` with `text` as one undo step and returns the range
    // replaced: widened so that no surrogate pair is split. Gives none, and
    // changes nothing, when the range lies outside the text.
    std::optional<TextRange> replace(TextRange range, const AttributedText& text);
    // How an inserted run looks.
    using RunDisplay = std::function<TextDisplay(const AttributedText::Run& run)>;
    // The same, each inserted run looking as `display` has it, so that the
    // caller's restyle of the new text finds the least to write: each
    // write of looks is another layout of the document.
    std::optional<TextRange> replace(TextRange range, const AttributedText& text, const RunDisplay& display);
    // The whole text replaced as setAttributedText does, each run looking
    // as `display` has it, for a view that shows it from its top: a text
    // long enough for a typed insertion of it to wait is laid out past its
    // first `shown` lines (at most `shownLines`) on later turns, so that its
    // first screenful is drawn at once.
    void load(const AttributedText& text, const RunDisplay& display, int shown = shownLines);

    // Types `text` over the cursor's selection as a text view does (its
    // formats, its undo step), the margins of the lines it makes settled
    // in the same edit, so that the document lays the text out once. Past
    // its first `shownLines` lines a long text is laid out on later turns.
    void insertTyped(QTextCursor& cursor, const QString& text);
    static constexpr int shownLines = 160;
    // What the layout of a long insertion still has to do.
    DeferredLayout& deferredLayout() const { return *deferred_; }

    void setUndoManager(UndoManager* undo);
    UndoManager* undoManager() const { return undo_; }
    // The next edit of a text view starts a new undo step.
    void breakUndoCoalescing();
    // True while the storage changes its own text or attributes.
    bool isProgrammatic() const { return programmatic_ > 0; }
    // True while the document tells a change before its layout hears of
    // it: a read of the layout then lays out again what the layout is
    // about to throw away.
    bool isChanging() const { return changing_; }

signals:
    // After every change: the range the change now covers, the change in
    // length, and whether characters changed (not only attributes).
    void edited(kit::TextRange range, int changeInLength, bool charactersChanged);

private:
    struct TypingRun;
    // Marks the storage's own changes while it is alive.
    class Programmatic {
    public:
        explicit Programmatic(TextStorage& storage) : storage_(storage) { ++storage_.programmatic_; }
        ~Programmatic() { --storage_.programmatic_; }
        Programmatic(const Programmatic&) = delete;
        Programmatic& operator=(const Programmatic&) = delete;

    private:
        TextStorage& storage_;
    };

    // The blocks a write of the whole text makes, the bits of the
    // attribute names each holds, and the attachments among them.
    struct WrittenBlocks {
        std::vector<AttributedText> blocks;
        std::vector<quint64> names;
        int attachments = 0;
    };
    // The characters a programmatic write puts at `location`; for one of
    // the whole text also the blocks they make, known before the document
    // tells the change.
    struct Written {
        int location = 0;
        QString text;
        std::optional<WrittenBlocks> blocks;
    };
    // The old blocks a change touched and the document's blocks now there.
    struct Region;

    TextRange clamped(TextRange range) const;
    TextRange widenedToScalars(TextRange range) const;
    QTextCharFormat formatAt(int position) const;
    void enumerateInDocument(const QString& name, TextRange within,
        const std::function<void(const QVariant& value, TextRange run)>& visit) const;
    QTextCharFormat formatOf(const AttributedText::Run& run) const;
    // What each format of the document becomes under one change, by the
    // format's index: most runs of a text share a few formats. None where
    // it stays as it is.
    using Rewrites = QHash<int, std::optional<QTextCharFormat>>;
    void rewriteFormats(TextRange range, const std::function<void(QTextCharFormat&)>& change,
        Rewrites* known = nullptr);
    Rewrites* displayRewrites(const TextDisplay& display);
    void applyParagraphStyle(int blockPosition, const ParagraphStyle& style);
    void settleSpacing(int first, int last);
    void insertRun(QTextCursor& cursor, const QString& text, const QTextCharFormat& format);
    // Past `shown` lines, when more than none, a long text is laid out on
    // later turns.
    void write(TextRange range, const AttributedText& text, const RunDisplay& display = {}, int shown = 0);

    void documentChanged(int position, int removed, int added);
    std::optional<Region> regionOf(int position, int removed) const;
    QString separatorsOf(const Region& region, int position, int added) const;
    // The runs' attributes and attachments by format index, and the
    // paragraph styles by block format index, read once for many blocks.
    struct FormatReads;
    AttributedText readBlock(const QTextBlock& block, QChar separator, FormatReads& reads) const;
    WrittenBlocks blocksOf(const AttributedText& text) const;
    bool keepWritten(const Region& region, int now);
    void resync();
    void keepChange(const Change& change);
    void reportTyping(int start, const AttributedText& before, const AttributedText& after);
    void recordTyping(int position, const AttributedText& removed, const AttributedText& inserted);
    bool extendTyping(int position, const AttributedText& removed, const AttributedText& inserted);
    void attributesChanged(TextRange range);

    QTextDocument* document_;
    DeferredLayout* deferred_;
    QPointer<UndoManager> undo_;
    // The text block by block (each with the character that ends it), kept
    // in step with the document after every change at the cost of the
    // blocks it touched: it tells what an edit of a text view removed, and
    // which character each block separator stands for.
    std::vector<AttributedText> blocks_;
    // For each block the bits of the attribute names its runs hold, so that
    // a walk for one name steps over the blocks without it.
    std::vector<quint64> blockNames_;
    // The blocks' text joined: once read, changed in step with the blocks.
    mutable std::optional<QString> text_;
    quint64 revision_ = 0;
    // The changes of the latest revisions, oldest first, each with the
    // revision it made.
    std::deque<std::pair<quint64, Change>> changes_;
    int shadowLength_ = 0;
    int attachmentCount_ = 0;
    std::optional<Written> written_;
    std::shared_ptr<TypingRun> typing_;
    bool registeringTyping_ = false;
    int programmatic_ = 0;
    bool changing_ = false;
    int batchLevel_ = 0;
    std::unique_ptr<QTextCursor> batchCursor_;
    // Paragraph styles set in the batch whose neighbours' margins wait for its end.
    std::optional<TextRange> unsettled_;
    std::optional<TextRange> batchRange_;
    // The rewrites of the looks written in the open batch, the latest last.
    std::vector<std::pair<TextDisplay, Rewrites>> batchDisplays_;
};

} // namespace tf::kit
