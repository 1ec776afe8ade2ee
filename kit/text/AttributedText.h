#pragma once

#include "kit/text/ParagraphStyle.h"
#include "kit/text/TextAttachment.h"
#include "kit/text/TextAttributes.h"
#include "kit/text/TextRange.h"

#include <QString>
#include <QVariant>

#include <cstddef>
#include <vector>

namespace tf::kit {

// A text with attributes on its characters, as the text storage holds it:
// runs of equal attributes, the paragraph style of the paragraph each
// character belongs to (a newline belongs to the paragraph it ends), and an
// attachment on an object replacement character. Offsets are UTF-16 code
// units.
class AttributedText {
public:
    struct Run {
        int length = 0;
        TextAttributes attributes;
        ParagraphStyle paragraph;
        TextAttachmentPtr attachment;

        bool sameLook(const Run& other) const;
    };

    AttributedText() = default;
    explicit AttributedText(QString text, TextAttributes attributes = {}, ParagraphStyle paragraph = {});
    static AttributedText attachment(TextAttachmentPtr attachment, TextAttributes attributes = {},
        ParagraphStyle paragraph = {});

    const QString& text() const { return text_; }
    int length() const { return static_cast<int>(text_.size()); }
    bool isEmpty() const { return text_.isEmpty(); }
    const std::vector<Run>& runs() const { return runs_; }

    void append(const QString& text, const TextAttributes& attributes = {}, const ParagraphStyle& paragraph = {});
    void append(const AttributedText& other);
    // Room for a text joined from many pieces, grown once.
    void reserve(qsizetype length, std::size_t runs);
    // Sets `name` over `range` (clamped to the text); an invalid value
    // removes it.
    void setAttribute(const QString& name, const QVariant& value, TextRange range);

    // The attributes at `position`; none past the end.
    TextAttributes attributesAt(int position) const;
    const Run* runAt(int position) const;
    AttributedText slice(TextRange range) const;

    friend bool operator==(const AttributedText& a, const AttributedText& b);

private:
    void appendRun(Run run, const QString& text);

    QString text_;
    std::vector<Run> runs_;
};

} // namespace tf::kit
