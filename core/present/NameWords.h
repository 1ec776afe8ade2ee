#pragma once

#include <QString>
#include <QStringList>

// The three ways member names are cut into words. They differ on purpose:
// each rule is the one its caller's text was written for. Texts are cut
// between characters (grapheme clusters), empty pieces dropped.
namespace tf::NameWords {

// At every white-space or line-break character.
QStringList whiteSpaceWords(const QString& text);
// At the space character only: tabs and line breaks stay inside a word.
QStringList spaceWords(const QString& text);
// The text lower-cased, cut at every character that is neither a letter nor
// a digit ("Ann's Scout" gives ann, s and scout).
QStringList nameWords(const QString& text);

} // namespace tf::NameWords
