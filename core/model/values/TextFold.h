#pragma once

#include <QLocale>
#include <QString>

namespace tf::Text {

// The text with letter case and accents folded away, as the locale matches
// texts that differ only in those: "Café", "CAFE" and "cafe" fold alike.
// Marks are taken off after a canonical decomposition, so a precomposed
// letter and its decomposed form fold alike too.
QString folded(const QString& text, const QLocale& locale = QLocale());

} // namespace tf::Text
