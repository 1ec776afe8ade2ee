// The sign-in window's footer keeps to the window's right half, every text
// of it whole on its widget (a long server address shortened, never cut),
// in both looks; pictures in gallery/signin-footer.
#include "app/signin/QuietLink.h"
#include "kit/desktop/ApplicationPalette.h"
#include "kit/text/ElidedLabel.h"
#include "testing/app/Gallery.h"
#include "testing/app/SignInFixture.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <cmath>

namespace tf::testing {
namespace {

class SignInFooterFitTest : public SignInFixture {
protected:
    // The look is set for the whole application. Resetting it in the destructor puts light back
    // for later tests even when an assertion ends this one early.
    ~SignInFooterFitTest() override { kit::ApplicationPalette::show(false); }

    // The width the text needs in the widget's own font.
    static int needed(const QWidget& widget, const QString& text)
    {
        // Text widths are fractional and widget widths are whole. Rounding up keeps a text that
        // lacks a fraction of a pixel from passing.
        return int(std::ceil(QFontMetricsF(widget.font()).horizontalAdvance(text)));
    }
};

TEST_F(SignInFooterFitTest, TheFooterFitsTheWindowWithItsTextsWhole)
{
    const Gallery gallery(QStringLiteral("signin-footer"));
    struct Case {
        const char* name;
        const char* server;
        bool shortened;
    };
    const Case cases[] = {
        {"local-server", "http://127.0.0.1:48123", false},
        {"long-server", "https://a-rather-long-server-name-for-our-club.example.org", true},
    };
    for (const bool dark : {false, true}) {
        kit::ApplicationPalette::show(dark);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (dark ? " dark" : " light"));
            // Offers the guest link, one of the three parts measured below; it has to be set
            // before the window opens.
            options = {true, false};
            Controller& w = open(QString::fromLatin1(c.server));
            // Geometry can be trusted only after the pending layout work has run.
            settle();
            QWidget& root = *w.window();
            ASSERT_TRUE(shown(w.tryButton));
            ASSERT_TRUE(shown(w.serverSummary));
            ASSERT_TRUE(shown(w.moreServers));
            const int artEdge = 380;
            for (QWidget* part : std::initializer_list<QWidget*>{w.tryButton, w.serverSummary, w.moreServers}) {
                // Each part may sit in a nested widget, so its position is mapped to the window
                // before it is compared with the window's edges.
                const QRect at(part->mapTo(&root, QPoint(0, 0)), part->size());
                EXPECT_GE(at.left(), artEdge) << part->objectName().toStdString() << " reaches into the art";
                // QRect::right() is the last pixel inside, left + width - 1, so a part flush with
                // the edge gives exactly root.width() - 1.
                EXPECT_LE(at.right(), root.width() - 1) << "runs off the window's right edge";
                EXPECT_GE(at.top(), 0);
                EXPECT_LE(at.bottom(), root.height() - 1);
            }
            // These two links must show their whole text, so their width is checked for both
            // servers. The summary is allowed to shorten and is checked separately.
            for (app::QuietLink* link : {w.tryButton, w.moreServers}) {
                EXPECT_GE(link->width(), needed(*link, link->text())) << link->text().toStdString();
            }
            auto* summary = static_cast<kit::ElidedLabel*>(w.serverSummary);
            if (c.shortened) {
                // U+2026 is the ellipsis. An address that is shortened must end with it and remain
                // readable in the tooltip.
                EXPECT_TRUE(summary->shownText().endsWith(QChar(0x2026))) << summary->shownText().toStdString();
                EXPECT_TRUE(summary->toolTip().contains(QStringLiteral("a-rather-long-server-name")));
            } else {
                EXPECT_EQ(summary->shownText(), summary->text());
                // Checked besides the shown text, since a label could report its full text and
                // still be too narrow to draw it.
                EXPECT_GE(summary->width(), needed(*summary, summary->text()));
            }
            const QString picture = QString::fromLatin1(c.name) + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
            EXPECT_TRUE(gallery.save(root, picture));
        }
    }
}

} // namespace
} // namespace tf::testing
