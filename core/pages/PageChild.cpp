/*
 * Answers questions about a page child by visiting whichever record it holds. The key is built
 * from the other two answers, kind and id, so it follows them.
 */
#include "core/pages/PageChild.h"

#include "core/model/values/Text.h"

namespace tf {

namespace {

// Merges several lambdas into one callable whose overloads std::visit picks by record type. A
// record type without a matching lambda fails to compile.
template <class... F>
struct Cases : F... {
    using F::operator()...;
};
template <class... F>
Cases(F...) -> Cases<F...>;

} // namespace

PageBlock::Kind PageChild::kind() const
{
    return std::visit(Cases{
                          [](const SubtaskRecord&) { return PageBlock::Kind::subtask; },
                          [](const FileRecord&) { return PageBlock::Kind::file; },
                          [](const LinkRecord&) { return PageBlock::Kind::link; },
                      },
        record);
}

// The reference points into the held record, so it is valid only while this child lives and keeps
// that record.
const QString& PageChild::id() const
{
    return std::visit([](const auto& r) -> const QString& { return r.id; }, record);
}

// Ids that differ only in case share a key, and the kind in front keeps equal ids of different
// kinds apart.
QString PageChild::key() const
{
    return PageBlock::rawValue(kind()) + QLatin1Char(':') + Text::lowercased(id());
}

QString PageChild::plainText() const
{
    return std::visit(Cases{
                          [](const SubtaskRecord& s) {
                              return (s.completed ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + s.title;
                          },
                          [](const FileRecord& f) { return f.name; },
                          [](const LinkRecord& l) { return l.url; },
                      },
        record);
}

} // namespace tf
