/*
 * Grows the JSON text as ids are added and leaves it open: after "a" and "b" it is ["a","b"
 * without the bracket. Reading the value closes a copy, so more ids can follow.
 */
#include "core/store/IDArray.h"

#include "core/model/values/JSONValue.h"

#include <QByteArray>

namespace tf {

namespace {

bool needsEscape(const QString& id)
{
    for (const QChar c : id) {
        if (c.unicode() < 0x20 || c.unicode() >= 0x7F || c == u'"' || c == u'\\')
            return true;
    }
    return false;
}

} // namespace

IDArray::IDArray(const QStringList& ids)
{
    for (const QString& id : ids)
        add(id);
}

// Ids are plain ASCII as made and go in as they are; any other goes through
// the JSON writer.
void IDArray::add(const QString& id)
{
    ids_.append(id);
    text_.push_back(size_ == 0 ? u'[' : u',');
    if (needsEscape(id)) {
        // The serialized string brings its own quotes, so none are added here.
        const QString escaped = QString::fromUtf8(JSONValue(id).serialize());
        text_.append(reinterpret_cast<const char16_t*>(escaped.constData()), static_cast<std::size_t>(escaped.size()));
    } else {
        text_.push_back(u'"');
        text_.append(reinterpret_cast<const char16_t*>(id.constData()), static_cast<std::size_t>(id.size()));
        text_.push_back(u'"');
    }
    ++size_;
}

QString IDArray::value() const
{
    // The opening bracket is written with the first id, so without ids there is no text to close.
    if (size_ == 0)
        return QStringLiteral("[]");
    // One unit more than the text, for the closing bracket; the copy and the bracket fill all of
    // it.
    QString out(static_cast<qsizetype>(text_.size()) + 1, Qt::Uninitialized);
    std::copy(text_.cbegin(), text_.cend(), reinterpret_cast<char16_t*>(out.data()));
    out[out.size() - 1] = u']';
    return out;
}

QString IDArray::ofRowIDs(const std::vector<std::int64_t>& rowids)
{
    QByteArray out = "[";
    for (const std::int64_t rowid : rowids) {
        // Longer than the bracket means a rowid came before.
        if (out.size() > 1)
            out += ',';
        out += QByteArray::number(static_cast<qlonglong>(rowid));
    }
    return QString::fromLatin1(out + ']');
}

} // namespace tf
