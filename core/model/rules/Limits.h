#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace tf {

// The numbers that bound what one person may create, with the checks that
// refuse a change beyond them. A failed check throws EngineError::invalid
// with a sentence for the user; counts compare the number there would be
// after the change, lengths and sizes the new value itself.
struct Limits {
    int64_t tasksPerList = 10000;
    int64_t listsPerPerson = 1000;
    int64_t commentsPerTask = 2000;
    int64_t subtasksPerTask = 500;
    int64_t notesPerTask = 200;
    int64_t linksPerTask = 200;
    int64_t filesPerTask = 200;
    int64_t itemLinksPerTask = 200;
    int64_t commentLength = 10000;
    int64_t titleLength = 255;
    int64_t documentBytes = 2000000;
    int64_t fileBytes = 1000000000;
    int64_t blocksPerPerson = 1000;
    int64_t reportNoteLength = 2000;
    int64_t diagnosticReportBytes = 32000;

    friend bool operator==(const Limits&, const Limits&) = default;

    // Throws when count > atMost: the text, " (at most ", atMost with the
    // locale's digit grouping, and ").".
    static void ensure(int64_t count, int64_t atMost, const QString& text);
    static QString sentence(const QString& text, int64_t atMost);

    // The checks that need no database. Counts of existing rows come from the
    // caller's query; the check adds the one being made.
    void ensureListRoom(int64_t tasksInList) const;
    void ensureListCount(int64_t acceptedMemberships) const;
    void ensureListName(const QString& name) const;
    void ensureTaskRoom(int64_t rowsOfThatKind, int64_t limit) const;
    void ensureCommentLength(const QString& text) const;
    void ensureFileSize(const QString& fileName, int64_t size) const;
    void ensurePageDocument(const QByteArray& document) const;
    void ensureNoteDocument(const QByteArray& document) const;
    void ensureBlockCount(int64_t blocks) const;
    void ensureReportNote(const QString& note) const;
    void ensureDiagnosticReport(const QString& report) const;

    // The texts before " (at most …).", as shown to the user.
    static QString listFullText();
    static QString tooManyListsText();
    static QString nameTooLongText();
    static QString taskFullText();
    static QString commentTooLongText();
    static QString pageTooLongText();
    static QString noteTooLongText();
    static QString tooManyBlocksText();
    static QString reportTooLongText();
    static QString fileTooBigSentence(const QString& fileName, int64_t fileBytes);
};

} // namespace tf
