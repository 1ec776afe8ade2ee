/*
 * Refuses changes that would go past a limit, by throwing an error whose text is shown to the
 * user. Most checks work out a count or length and pass it to ensure() with their translated text,
 * and ensure() builds the message with sentence(). The file size check compares for itself, as its
 * message is worded differently.
 */
#include "core/model/rules/Limits.h"

#include "core/model/values/EngineError.h"
#include "core/model/values/Text.h"

#include <QCoreApplication>
#include <QLocale>

namespace tf {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("Limits", text);
}

} // namespace

void Limits::ensure(int64_t count, int64_t atMost, const QString& text)
{
    if (count > atMost) {
        throw EngineError::invalid(sentence(text, atMost));
    }
}

QString Limits::sentence(const QString& text, int64_t atMost)
{
    return text + QStringLiteral(" (at most ") + QLocale().toString(static_cast<qlonglong>(atMost))
        + QStringLiteral(").");
}

void Limits::ensureListRoom(int64_t tasksInList) const
{
    // One is added for the row about to be made: 9,999 existing to-dos give 10,000 and pass,
    // 10,000 give 10,001 and throw.
    ensure(tasksInList + 1, tasksPerList, listFullText());
}

void Limits::ensureListCount(int64_t acceptedMemberships) const
{
    ensure(acceptedMemberships + 1, listsPerPerson, tooManyListsText());
}

void Limits::ensureListName(const QString& name) const
{
    // Counts characters rather than UTF-16 units, so an emoji made of several scalars uses up one
    // of the 255.
    ensure(Text::characterCount(name), titleLength, nameTooLongText());
}

// The caller passes the limit, because the same check and text serve several kinds of row.
void Limits::ensureTaskRoom(int64_t rowsOfThatKind, int64_t limit) const
{
    ensure(rowsOfThatKind + 1, limit, taskFullText());
}

void Limits::ensureCommentLength(const QString& text) const
{
    ensure(Text::characterCount(text), commentLength, commentTooLongText());
}

void Limits::ensureFileSize(const QString& fileName, int64_t size) const
{
    if (size > fileBytes) {
        throw EngineError::invalid(fileTooBigSentence(fileName, fileBytes));
    }
}

void Limits::ensurePageDocument(const QByteArray& document) const
{
    ensure(document.size(), documentBytes, pageTooLongText());
}

void Limits::ensureNoteDocument(const QByteArray& document) const
{
    ensure(document.size(), documentBytes, noteTooLongText());
}

void Limits::ensureBlockCount(int64_t blocks) const
{
    ensure(blocks + 1, blocksPerPerson, tooManyBlocksText());
}

void Limits::ensureReportNote(const QString& note) const
{
    // Surrounding white space is trimmed before counting and so doesn't use up the allowance.
    ensure(Text::characterCount(Text::trimmed(note)), reportNoteLength, noteTooLongText());
}

void Limits::ensureDiagnosticReport(const QString& report) const
{
    // Measured in UTF-8 bytes, not characters: "é" counts as two.
    ensure(Text::utf8Size(report), diagnosticReportBytes, reportTooLongText());
}

QString Limits::listFullText() { return tr("This list is full"); }
QString Limits::tooManyListsText() { return tr("You have too many lists"); }
QString Limits::nameTooLongText() { return tr("That name is too long"); }
QString Limits::taskFullText() { return tr("This to-do is full"); }
QString Limits::commentTooLongText() { return tr("That comment is too long"); }
QString Limits::pageTooLongText() { return tr("That page is too long"); }
QString Limits::noteTooLongText() { return tr("That note is too long"); }
QString Limits::tooManyBlocksText() { return tr("You've blocked too many people"); }
QString Limits::reportTooLongText() { return tr("That report is too long"); }

// The arg() call with two strings fills both places in one pass, so a file name containing "%1" or
// "%2" is left as it is. The division drops any part of a megabyte.
QString Limits::fileTooBigSentence(const QString& fileName, int64_t fileBytes)
{
    // Megabytes as a bare whole number: "1000", never "1,000".
    return tr("“%1” is too big. Files can be up to %2 MB.")
        .arg(fileName, QString::number(static_cast<qlonglong>(fileBytes / 1000000)));
}

} // namespace tf
