#pragma once

#include "kit/text/AttributedText.h"
#include "kit/text/TextDisplay.h"

#include <QChar>
#include <QString>
#include <QTextFormat>

// How the text storage keeps its own facts in Qt's formats: each custom
// attribute name gets one format property, created on first use and then
// shared by every document of the process.
namespace tf::kit::textFormatKeys {

// Object type of an attachment's character.
inline constexpr int attachmentObject = QTextFormat::UserObject + 1;
// Character property holding the TextAttachmentPtr.
inline constexpr int attachmentProperty = QTextFormat::UserProperty + 1;
// Block property holding a paragraph's list level.
inline constexpr int listLevelProperty = QTextFormat::UserProperty + 2;
// Block properties holding a paragraph's own spacing: Qt keeps the larger
// of two neighbours' margins, so its margins are worked out from these.
inline constexpr int spacingBeforeProperty = QTextFormat::UserProperty + 3;
inline constexpr int spacingAfterProperty = QTextFormat::UserProperty + 4;

// The property of an attribute name.
int propertyOf(const QString& name);
// The attribute name of a property, or an empty text when the property is
// none of ours.
QString nameOf(int property);
// Sets each attribute as its property on `format`.
void applyAttributes(QTextFormat& format, const TextAttributes& attributes);
// The attributes a character format holds (its properties of ours).
TextAttributes attributesOf(const QTextFormat& format);
// The paragraph style a block format holds.
ParagraphStyle paragraphStyleOf(const QTextBlockFormat& format);
void applyParagraphStyle(QTextBlockFormat& format, const ParagraphStyle& style);
// The Qt margins that give a paragraph its own spacing after `previous`'s
// (none for the first) and, when it is the last, its spacing after.
void settleMargins(QTextBlockFormat& format, const QTextBlockFormat* previous, bool last);

// The display facts of a character format, and a format with them.
TextDisplay displayOf(const QTextCharFormat& format);
void applyDisplay(QTextCharFormat& format, const TextDisplay& display);

// The characters Qt turns into a block separator: line feed, carriage
// return, paragraph separator and the two frame marks. Each becomes one
// separator of its own, so that one character stays one position. Asked of
// every character of a text written whole: most fall between them.
inline bool breaksBlock(QChar c)
{
    const char16_t u = c.unicode();
    if (u > u'\r' && u < u'\u2029')
        return false;
    return u == u'\n' || u == u'\r' || u == u'\u2029' || u == u'\ufdd0' || u == u'\ufdd1';
}

} // namespace tf::kit::textFormatKeys
