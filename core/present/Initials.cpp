/*
 * Takes initials from a name, passing over digits and punctuation to reach a piece's first letter.
 */
#include "core/present/Initials.h"

#include "core/model/values/Text.h"

#include <QStringList>

namespace tf::Initials {

QString of(const QString& name)
{
    QString letters;
    int found = 0;
    for (const QString& piece : name.split(u' ', Qt::SkipEmptyParts)) {
        for (const QString& c : Text::characters(piece)) {
            if (QChar::isLetter(Text::firstScalar(c))) {
                letters += c;
                ++found;
                break;
            }
        }
        // "(ann) 42 bo lee" gives "AB": 42 adds nothing to found.
        if (found == 2)
            break;
    }
    return letters.toUpper();
}

} // namespace tf::Initials
