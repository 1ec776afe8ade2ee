#pragma once

#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

// The inline markup people type in comments: `code`, **bold**, *italic* or
// _italic_, [label](address) and bare web addresses. Stored comments keep
// the markers; every reader reads them again.
namespace tf::CommentText {

struct Span {
    QString text;
    bool bold = false;
    bool italic = false;
    bool code = false;
    std::optional<QString> link;

    // The flags and the link; the text is not compared.
    bool sameStyle(const Span& other) const;
    bool operator==(const Span&) const = default;
};

// Styled runs of the text, markers removed; neighbours differ in style and
// none is empty.
std::vector<Span> spans(const QString& text);
// The texts of the spans, joined.
QString plain(const QString& text);

// One piece of the styled text, ready for any drawing layer.
struct Run {
    QString text;
    bool strong = false;
    bool emphasized = false;
    bool code = false;
    std::optional<QUrl> link; // only an address that parses as a URL

    bool operator==(const Run&) const = default;
};
std::vector<Run> attributed(const QString& text);

} // namespace tf::CommentText
