#pragma once

#include <QString>

// The attribute names of page text: what each line is (block, kind, style,
// reference, done) and its inline marks.
namespace tf::app::PageTextKeys {

inline const QString block = QStringLiteral("tfPageBlock");
inline const QString kind = QStringLiteral("tfPageKind");
inline const QString style = QStringLiteral("tfPageStyle");
inline const QString ref = QStringLiteral("tfPageRef");
inline const QString done = QStringLiteral("tfPageDone");
inline const QString bold = QStringLiteral("tfPageBold");
inline const QString italic = QStringLiteral("tfPageItalic");
inline const QString code = QStringLiteral("tfPageCode");
inline const QString underline = QStringLiteral("tfPageUnderline");

} // namespace tf::app::PageTextKeys
