/*
 * Reads each tool tip back as Qt would render it and compares the result with the source text, so
 * escaping and white space are checked together.
 */
#include "kit/text/PlainToolTip.h"

#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// What the tool tip window shows: Qt's own rich-text guess decides.
QString shown(const QString& tip)
{
    if (!Qt::mightBeRichText(tip)) {
        return tip;
    }
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

TEST(PlainToolTip, ShowsEveryTextAsItStands)
{
    const QString texts[] = {
        "Ann's laptop",
        "<b>Bo</b>'s phone",
        "<p>Tom & Jerry</p>",
        "a  <i>b</i>  c",
        "&amp; <br> stays",
    };
    for (const QString& text : texts) {
        EXPECT_EQ(shown(tf::kit::plainToolTip(text)).toStdString(), text.toStdString());
    }
    // Compared without shown(), which would hide a needless wrapping of plain text.
    EXPECT_EQ(tf::kit::plainToolTip("Ann's laptop").toStdString(), "Ann's laptop");
}

} // namespace
