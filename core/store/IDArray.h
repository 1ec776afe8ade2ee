#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

namespace tf {

// Ids bound as one value, a JSON array that json_each opens, so any number
// of them fits one statement. Built as the ids come, while each is at hand,
// and bound as often as the reads of the same rows need it.
class IDArray {
public:
    IDArray() = default;
    explicit IDArray(const QStringList& ids);

    void add(const QString& id);
    qsizetype size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }
    // The JSON text.
    QString value() const;
    // The ids as added.
    const QStringList& ids() const { return ids_; }

    // Rowids as one JSON array.
    static QString ofRowIDs(const std::vector<std::int64_t>& rowids);

private:
    std::u16string text_;
    QStringList ids_;
    qsizetype size_ = 0;
};

} // namespace tf
