/*
 * Writes a table of texts into storages in three different ways and checks that the block copies
 * made straight from the given text match what a storage reads back from its document. Each case
 * fills two storages through the same steps, then makes one of them reread everything by a batch
 * edit of looks. Helpers flatten blocks, runs and attributes to strings, so a mismatch prints
 * readably. Text, revision and attachments are compared as well.
 */
#include "kit/text/TextStorage.h"

#include "kit/actions/UndoManager.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tf::kit;

namespace {

// The cases draw on these three names, and the loop that ends the test lists them again: a name
// added here needs adding there too.
const QString blockKey = QStringLiteral("tfPageBlock");
const QString kindKey = QStringLiteral("tfPageKind");
const QString boldKey = QStringLiteral("tfPageBold");

// Makes a new object on each call, so two cards with the same ref are still two attachments.
TextAttachmentPtr fileCard(const QString& ref)
{
    return std::make_shared<TextAttachment>(QStringLiteral("file"),
        std::map<QString, QVariant>{{QStringLiteral("ref"), ref}}, QSizeF(200, 38));
}

// Each run with all it holds, the type of each value and the attachment
// itself included: a copy that only compares equal would pass unseen.
std::string everythingOf(const AttributedText& text)
{
    QString out = u'"' + text.text() + u'"';
    // Run borders are part of the output: five like characters held as runs of 3 and 2 print
    // differently from one run of 5.
    for (const AttributedText::Run& run : text.runs()) {
        out += QStringLiteral(" [%1").arg(run.length);
        // The type name tells the number 3 from the string "3", which toString() alone would not.
        for (const auto& [name, value] : run.attributes)
            out += QStringLiteral(" %1=%2:%3").arg(name, value.toString(), QString::fromLatin1(value.typeName()));
        const ParagraphStyle& p = run.paragraph;
        out += QStringLiteral(" ¶%1,%2,%3,%4,%5,%6,%7").arg(p.headIndent).arg(p.firstLineIndent).arg(p.spacingBefore)
                   .arg(p.spacingAfter).arg(p.listLevel).arg(p.tailIndent).arg(p.lineHeight);
        if (run.attachment)
            out += QStringLiteral(" @%1").arg(quintptr(run.attachment.get()), 0, 16);
        out += u']';
    }
    return out.toStdString();
}

std::vector<std::string> shadowOf(const TextStorage& storage)
{
    std::vector<std::string> blocks;
    EXPECT_TRUE(storage.visitBlocks([&](int start, const AttributedText& text) {
        // The start goes in front so that a block with the right content at the wrong offset still
        // differs.
        blocks.push_back(std::to_string(start) + ' ' + everythingOf(text));
    }));
    return blocks;
}

// Every character's looks rewritten in one edit: the storage reads all of
// its blocks back from the document.
void readAllAgain(TextStorage& storage)
{
    TextDisplay look;
    look.color = QColor(1, 2, 3);
    // The batch makes this a single edit, which the revision check in the test counts on.
    storage.beginAttributeBatch();
    storage.setDisplay({0, storage.length()}, look);
    storage.endAttributeBatch();
}

std::vector<std::string> attributeRunsOf(const TextStorage& storage, const QString& name)
{
    std::vector<std::string> runs;
    storage.enumerateAttribute(name, {0, storage.length()}, [&](const QVariant& value, TextRange range) {
        runs.push_back(value.toString().toStdString() + '@' + std::to_string(range.location) + '+'
            + std::to_string(range.length));
    });
    return runs;
}

AttributedText numberedLines(int count)
{
    AttributedText text;
    // The third style value cycles 0, 1, 2, so neighbouring lines never share a style. The final
    // separator leaves an empty block, making count + 1 blocks.
    for (int i = 0; i < count; ++i)
        text.append(QStringLiteral("line %1\n").arg(i), {{blockKey, QStringLiteral("b%1").arg(i)}, {kindKey, "text"}},
            {0, 0, double(i % 3), 2, 0});
    return text;
}

} // namespace

// A text written whole is copied block by block from what was given, not
// read back from the document: the copy must be what the read gives.
TEST(TextStorageBlocks, AWholeTextWrittenIsCopiedAsTheDocumentReadsIt)
{
    const ParagraphStyle spaced{0, 0, 8, 4, 0};
    const ParagraphStyle quote{24, 12, 0, 0, 2};
    // The only style here that sets the last two values.
    const ParagraphStyle fixed{0.1, 0.3, 0, 0, 0, 5, 18};
    const TextAttachmentPtr shared = fileCard("F1");
    struct Case {
        const char* name;
        std::function<AttributedText()> text;
    };
    const Case cases[] = {
        {"empty", [] { return AttributedText(); }},
        {"plain lines", [] { return AttributedText("one\ntwo\nthree"); }},
        {"runs within a line and on its end",
            [] {
                AttributedText t;
                t.append("ab", {{blockKey, "b1"}});
                t.append("cd", {{blockKey, "b1"}, {boldKey, true}});
                t.append("\n", {{blockKey, "b1"}, {kindKey, 3}});
                t.append("ef", {{blockKey, "b2"}, {kindKey, 2.5}});
                return t;
            }},
        {"attachments side by side, the same twice",
            [&] {
                AttributedText t;
                t.append(AttributedText::attachment(shared, {{blockKey, "b2"}}));
                t.append(AttributedText::attachment(shared, {{blockKey, "b2"}}));
                t.append("\n", {{blockKey, "b2"}});
                t.append(AttributedText::attachment(fileCard("F2")));
                t.append(AttributedText::attachment(fileCard("F2"), {{kindKey, "file"}}, spaced));
                t.append("after");
                return t;
            }},
        {"paragraph styles, a line's end deciding its own",
            [&] {
                // The character that ends a block picks its style. "head" takes `spaced` from its
                // separator at offset 4, "item" takes `fixed` from the one at 9, and the last
                // block, having no separator, takes `spaced` from its final letter at 18.
                AttributedText t;
                t.append("head", {{blockKey, "b1"}}, quote);
                t.append("\n", {{blockKey, "b1"}}, spaced);
                t.append("item", {{blockKey, "b2"}}, quote);
                t.append("\nfixed", {}, fixed);
                t.append(" end", {}, spaced);
                return t;
            }},
        {"empty lines, a leading and a trailing separator",
            [&] {
                // The 11 characters make six blocks. The last is empty and starts at 11, so no
                // character is left to give it a style and `write` lets it keep its own.
                AttributedText t("\n\nmiddle\n\n", {{kindKey, "text"}}, spaced);
                t.append("\n", {}, quote);
                return t;
            }},
        {"every kind of block end",
            [] { return AttributedText(QString::fromUtf8("a\rb\u2029c\r\nd\uFDD0e\uFDD1f\n\r"), {{blockKey, "x"}}); }},
        {"surrogate pairs split at run edges",
            [] {
                const QString pair = QString::fromUtf8("😀");
                AttributedText t;
                // The halves of one character arrive in separate insertions with different block
                // values, and each half must keep its own.
                t.append(u'x' + pair.left(1), {{blockKey, "b1"}});
                t.append(pair.right(1) + u'y', {{blockKey, "b2"}});
                t.append(pair + u'\n' + pair, {{boldKey, true}});
                return t;
            }},
        {"values no format keeps",
            [] {
                // A QTextFormat clears a property that is set to an invalid QVariant, so the copy
                // has to leave such values out too.
                AttributedText t("kept", {{blockKey, "b1"}, {boldKey, QVariant()}, {QString(), "nameless"}});
                t.append(AttributedText::attachment(fileCard("F3"), {{kindKey, QVariant()}}));
                return t;
            }},
        {"a long text laid out in slices", [] { return numberedLines(2 * TextStorage::shownLines + 7); }},
    };
    // Only `load` below uses these looks. They must not turn up among the attributes or paragraph
    // styles compared.
    const auto looks = [](const AttributedText::Run& run) {
        TextDisplay look;
        look.strike = run.attributes.contains(boldKey);
        look.font.setPixelSize(run.paragraph.listLevel > 0 ? 20 : 13);
        return look;
    };
    // The index shows in the failure trace: 0 sets, 1 loads with looks, 2 replaces the full range.
    const std::function<void(TextStorage&, const AttributedText&)> writes[] = {
        [](TextStorage& s, const AttributedText& t) { s.setAttributedText(t); },
        [&](TextStorage& s, const AttributedText& t) { s.load(t, looks); },
        [](TextStorage& s, const AttributedText& t) { s.replace({0, s.length()}, t); },
    };
    for (const Case& c : cases) {
        for (std::size_t w = 0; w < std::size(writes); ++w) {
            SCOPED_TRACE(std::string(c.name) + ", write " + std::to_string(w));
            // Built once for both storages: attachments are compared by address, and a second call
            // would make new cards.
            const AttributedText text = c.text();
            TextStorage written;
            TextStorage read;
            for (TextStorage* storage : {&written, &read}) {
                // Starting from other content shows that nothing of the old text, kind or style
                // outlives a whole write.
                storage->setAttributedText(AttributedText("old\rtext\n", {{kindKey, "old"}}, quote));
                writes[w](*storage, text);
            }
            const quint64 revision = written.revision().value_or(0);
            // The write counts as one revision, so asking from the one before must report the
            // whole text.
            EXPECT_EQ(written.changeSince(revision - 1), (TextStorage::Change{0, 0, text.length()}));
            readAllAgain(read);

            EXPECT_EQ(shadowOf(written), shadowOf(read));
            EXPECT_EQ(written.text(), read.text());
            // Separators come back as given: "\r\n" stays two characters ending two blocks, where
            // Qt's own insertion would see one end.
            EXPECT_EQ(written.text(), text.text());
            EXPECT_EQ(everythingOf(written.attributedText()), everythingOf(read.attributedText()));
            EXPECT_EQ(written.revision(), revision);
            // The reread adds one revision, except on an empty text, which has no characters to
            // rewrite.
            EXPECT_EQ(read.revision(), revision + (text.isEmpty() ? 0 : 1)) << "the same changes up to the read";
            EXPECT_EQ(written.hasAttachments(), read.hasAttachments());
            EXPECT_EQ(written.attachments({0, written.length()}), read.attachments({0, read.length()}));
            for (const QString& name : {blockKey, kindKey, boldKey})
                EXPECT_EQ(attributeRunsOf(written, name), attributeRunsOf(read, name)) << name.toStdString();
        }
    }
}
