/*
 * Grows the prefixes from a stack of unfinished parts: each is followed through the tag's own
 * characters, while its spellings outside ASCII are stacked for later.
 */
#include "core/store/TagPrefixes.h"

#include "core/model/values/Text.h"
#include "core/store/Hashtags.h"

#include <utility>
#include <vector>

namespace tf::TagPrefixes {

QStringList of(const QString& tag)
{
    struct Part {
        QString prefix;
        qsizetype at = 0;
    };
    std::vector<Part> parts{{QStringLiteral("#"), 0}};
    QStringList out;
    while (!parts.empty()) {
        Part part = std::move(parts.back());
        parts.pop_back();
        // The size includes "#", so a prefix stops at 16 characters after it.
        while (part.at < tag.size() && part.prefix.size() <= charactersUpTo && tag[part.at].unicode() < 0x80) {
            std::vector<Part> others;
            for (const char16_t c : Hashtags::lowercasedIntoAscii) {
                const QString lower = Text::lowercased(QString(QChar(c)));
                if (QStringView(tag).mid(part.at).startsWith(lower))
                    others.push_back({part.prefix + QChar(c), part.at + lower.size()});
            }
            // Tested before stacking, so the shortened prefix still covers the spellings dropped
            // here. With eight "k", the eighth would make 7 + 1 + 0 + 1 = 9, leaving "#kkkkkkk".
            if (static_cast<qsizetype>(parts.size() + others.size()) + out.size() + 1 > upTo)
                break;
            for (Part& other : others)
                parts.push_back(std::move(other));
            part.prefix += tag[part.at];
            ++part.at;
        }
        out.append(std::move(part.prefix));
    }
    return out;
}

} // namespace tf::TagPrefixes
