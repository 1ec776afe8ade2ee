#pragma once

#include "kit/text/AttributedText.h"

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

// The property of an attribute name.
int propertyOf(const QString& name);
// The attribute name of a property, or an empty text when the property is
// none of ours.
QString nameOf(int property);
// Sets each attribute as its property on `format`.
void applyAttributes(QTextFormat& format, const TextAttributes& attributes);

} // namespace tf::kit::textFormatKeys
