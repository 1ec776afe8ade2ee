/*
 * Checks the picture routines from outside, by rendering small widgets to PNG files in a temporary
 * folder and reading them back. The header bytes are parsed by hand for size and format, and
 * QImage is used for pixel colours. Helper widgets paint a known shape in a pure colour, so one
 * pixel inside and one outside tell whether drawing, transparency and background came out right.
 * Expected window sizes follow the scale factor of the run, while view sizes are always doubled.
 */
#include "kit/drawing/Pictures.h"

#include "kit/desktop/ApplicationPalette.h"

#include <QApplication>
#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tf::kit;

namespace {

// All zeros stands for a file that is absent, too short or not a PNG, so a size check then fails
// instead of reading stray bytes.
struct PngHeader {
    int width = 0;
    int height = 0;
    int bitDepth = 0;
    int colorType = 0;
};

// The IHDR chunk right after the signature.
PngHeader headerOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // 26 bytes reach just past the colour type: 8 of signature, 4 of chunk length, 4 of chunk
    // type, 4 each of width and height, then one of bit depth and one of colour type.
    const QByteArray bytes = file.read(26);
    if (bytes.size() < 26 || !bytes.startsWith("\x89PNG")) {
        return {};
    }
    const auto number = [&](int at) {
        // PNG numbers are big-endian. The cast to uchar matters because char may be signed: the
        // low byte of a width of 200 would otherwise be read as -56.
        return (uchar(bytes[at]) << 24) | (uchar(bytes[at + 1]) << 16) | (uchar(bytes[at + 2]) << 8) | uchar(bytes[at + 3]);
    };
    return {number(16), number(20), uchar(bytes[24]), uchar(bytes[25])};
}

// Paints a filled square in the middle and nothing else.
class Marked : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // In a view of 100 by 50 the square starts at (25, 12) and is 50 by 25. At two pixels a
        // point, picture pixel (100, 50) is point (50, 25), inside it, and pixel (2, 2) is point
        // (1, 1), outside.
        QPainter(this).fillRect(QRect(width() / 4, height() / 4, width() / 2, height() / 2), Qt::blue);
    }
};

// A window that leaves its corners transparent.
class RoundWindow : public QWidget {
public:
    RoundWindow()
    {
        // Without this attribute Qt would fill the window's background before the paint event, and
        // the corners would not be transparent.
        setAttribute(Qt::WA_TranslucentBackground);
        resize(120, 80);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::green);
        painter.drawRoundedRect(rect(), 20, 20);
    }
};

// The screen's ratio in this run: the picture tests also run with
// QT_SCALE_FACTOR=2.
qreal screenRatio()
{
    // An unset or unreadable variable fails the conversion, and the ratio is then taken as 1.
    bool ok = false;
    const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok ? factor : 1.0;
}

class PicturesFixture : public ::testing::Test {
protected:
    // Each test gets its own folder, removed with the fixture, so a file found in it was written
    // by that test.
    QTemporaryDir dir;
    QString file(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

using PicturesOnScreen = PicturesFixture;
using PictureFiles = PicturesFixture;

} // namespace

TEST_F(PicturesOnScreen, AViewIsTwoPixelsAPointWhateverTheScreenAndKeepsWhatItLeavesUndrawn)
{
    QWidget window;
    window.resize(300, 200);
    auto* view = new Marked(&window);
    // The offset within the window must not show up in the view's picture, whose origin is the
    // view's own corner.
    view->setGeometry(10, 10, 100, 50);
    window.show();
    ASSERT_DOUBLE_EQ(window.devicePixelRatioF(), screenRatio());

    Pictures::renderViewPNG(view, file("view.png"));
    const PngHeader header = headerOf(file("view.png"));
    EXPECT_EQ(header.width, 200);
    EXPECT_EQ(header.height, 100);
    EXPECT_EQ(header.bitDepth, 8);
    EXPECT_EQ(header.colorType, 6) << "RGBA";
    const QImage picture(file("view.png"));
    EXPECT_EQ(picture.pixelColor(2, 2).alpha(), 0);
    EXPECT_EQ(picture.pixelColor(100, 50), QColor(Qt::blue));

    // A view that was never shown is laid out and drawn all the same.
    QWidget loose;
    // Odd sizes show that both sides are doubled exactly: 31 by 7 becomes 62 by 14.
    loose.resize(31, 7);
    Pictures::renderViewPNG(&loose, file("loose.png"));
    EXPECT_EQ(headerOf(file("loose.png")).width, 62);
    EXPECT_EQ(headerOf(file("loose.png")).height, 14);
}

TEST_F(PicturesOnScreen, AWindowIsDrawnAtItsScreenRatio)
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    Pictures::renderPNG(&window, file("window.png"));
    const PngHeader header = headerOf(file("window.png"));
    EXPECT_EQ(header.width, qRound(400 * screenRatio()));
    EXPECT_EQ(header.height, qRound(300 * screenRatio()));
    EXPECT_EQ(header.colorType, 6);
}

TEST_F(PictureFiles, TransparentCornersTakeTheWindowColourOfTheLightOrDarkLook)
{
    // Light comes last, so the application's palette is back to light when the loop ends; the
    // check after the loop confirms it for the tests that follow.
    for (bool dark : {true, false}) {
        ApplicationPalette::show(dark);
        // Made under the look, as a window opened then is (without a running
        // event loop Qt hands a new application palette to no widget).
        RoundWindow window;
        window.show();
        const QColor expected = (dark ? ApplicationPalette::dark() : QApplication::palette()).color(QPalette::Window);
        Pictures::renderPNG(&window, file("round.png"));
        const QImage picture(file("round.png"));
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.pixelColor(0, 0), expected) << (dark ? "dark" : "light");
        // At a ratio of 1 this is the last pixel of the 120 by 80 window, the corner opposite the
        // one above.
        EXPECT_EQ(picture.pixelColor(119, 79), expected) << (dark ? "dark" : "light");
        EXPECT_EQ(picture.pixelColor(60, 40), QColor(Qt::green));
        Pictures::renderViewPNG(&window, file("round-view.png"));
        EXPECT_EQ(QImage(file("round-view.png")).pixelColor(0, 0).alpha(), 0) << "the window itself leaves them";
    }
    EXPECT_FALSE(ApplicationPalette::isDark(QApplication::palette()));
}

TEST_F(PictureFiles, TheCaretBarShowsOnlyForAnEditableFocusedFieldWithNothingSelected)
{
    // `what` names the case in failure messages, `bar` is the expected result, and the flags
    // between them set the field up.
    struct Case {
        const char* what;
        bool multiline;
        bool readOnly;
        bool selected;
        bool hidden;
        bool bar;
    };
    const Case cases[] = {
        {"line, caret at the end", false, false, false, false, true},
        {"line, one letter selected", false, false, true, false, false},
        {"line, read only", false, true, false, false, false},
        {"line, in a hidden box", false, false, false, true, false},
        {"text view, caret at the end", true, false, false, false, true},
        {"text view, selection", true, false, true, false, false},
    };
    for (const Case& c : cases) {
        QWidget window;
        window.resize(320, 160);
        auto* layout = new QVBoxLayout(&window);
        auto* box = new QWidget;
        auto* inner = new QVBoxLayout(box);
        layout->addWidget(box);
        QPalette palette = window.palette();
        // The bar takes the Text colour of the field's palette, which the field inherits from the
        // window, so red lets the pixels be searched for it.
        palette.setColor(QPalette::Text, Qt::red);
        window.setPalette(palette);
        QWidget* field = nullptr;
        if (c.multiline) {
            auto* text = new QTextEdit;
            text->setPlainText(QStringLiteral("Milk"));
            text->moveCursor(QTextCursor::End);
            if (c.selected) {
                // Moving left with the anchor kept selects the last letter, which is enough to
                // suppress the bar.
                text->moveCursor(QTextCursor::Left, QTextCursor::KeepAnchor);
            }
            text->setReadOnly(c.readOnly);
            field = text;
        } else {
            auto* line = new QLineEdit(QStringLiteral("Milk"));
            line->setReadOnly(c.readOnly);
            field = line;
        }
        inner->addWidget(field);
        window.show();
        QApplication::setActiveWindow(&window);
        field->setFocus();
        if (auto* line = qobject_cast<QLineEdit*>(field)) {
            // Moves the caret to the end without marking, which also drops any selection, so a
            // line starts with nothing selected unless the case asks for it.
            line->end(false);
            if (c.selected) {
                line->cursorBackward(true, 1);
            }
        }
        // Hidden only after the field was given the focus, so the case covers a field that loses
        // its visibility through its parent.
        box->setVisible(!c.hidden);

        Pictures::renderPNG(&window, file("caret.png"));
        const QImage picture(file("caret.png"));
        ASSERT_FALSE(picture.isNull()) << c.what;
        // Qt's own caret is one pixel wide; the bar is two, so a red pair of
        // neighbours shows the bar.
        int pairs = 0;
        for (int y = 0; y < picture.height(); ++y) {
            // Stops one short of the width, because each step also reads the neighbour to the
            // right.
            for (int x = 0; x + 1 < picture.width(); ++x) {
                if (picture.pixelColor(x, y) == QColor(Qt::red) && picture.pixelColor(x + 1, y) == QColor(Qt::red)) {
                    ++pairs;
                }
            }
        }
        // Only the presence of pairs is compared, since their number depends on the height of the
        // caret and so on the font.
        EXPECT_EQ(pairs > 0, c.bar) << c.what << ": " << pairs;
    }
}

TEST_F(PictureFiles, NothingIsWrittenForAHiddenOrEmptyWindowOrAFolderThatIsNotThere)
{
    QWidget hidden;
    hidden.resize(50, 50);
    Pictures::renderPNG(&hidden, file("hidden.png"));
    EXPECT_FALSE(QFile::exists(file("hidden.png")));

    QWidget empty;
    empty.resize(0, 0);
    // Being shown, this window gets past the visibility check, so its missing area is what stops
    // the picture. The view routine has no such check and stops at the area too.
    empty.show();
    Pictures::renderPNG(&empty, file("empty.png"));
    EXPECT_FALSE(QFile::exists(file("empty.png")));
    Pictures::renderViewPNG(&empty, file("empty-view.png"));
    EXPECT_FALSE(QFile::exists(file("empty-view.png")));

    QWidget window;
    window.resize(40, 30);
    window.show();
    // The save file does not create folders, so opening it fails and the routine returns without a
    // word.
    Pictures::renderPNG(&window, file("missing/folder/window.png"));
    EXPECT_FALSE(QFile::exists(file("missing/folder/window.png")));
    Pictures::renderPNG(nullptr, file("none.png"));
    EXPECT_FALSE(QFile::exists(file("none.png")));
}

TEST_F(PictureFiles, ASecondPictureToThePathReplacesTheFirst)
{
    QWidget small;
    small.resize(10, 10);
    QWidget large;
    large.resize(30, 20);
    Pictures::renderViewPNG(&small, file("same.png"));
    Pictures::renderViewPNG(&large, file("same.png"));
    // The second view is 30 wide, so 60 pixels; had the first picture stayed, this would be 20.
    EXPECT_EQ(headerOf(file("same.png")).width, 60);
    // The full listing also shows that no temporary file is left beside the picture.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("same.png")});
}

TEST_F(PictureFiles, AChildFadedInOrOutIsDrawnWhereItSitsOrNotAtAll)
{
    struct Case {
        double opacity;
        bool drawn;
    };
    // At 1.0 the effect is switched off for the picture and the mark must appear in place; at 0.0
    // it stays on and hides the mark.
    for (const Case& c : std::vector<Case>{{1.0, true}, {0.0, false}}) {
        QWidget window;
        window.resize(200, 120);
        QWidget holder(&window);
        holder.setGeometry(60, 30, 120, 80);
        // On the stack, children are destroyed before their parents and detach themselves, so no
        // parent deletes them a second time.
        Marked marked(&holder);
        marked.setGeometry(40, 20, 40, 40);
        auto* effect = new QGraphicsOpacityEffect(&marked);
        effect->setOpacity(c.opacity);
        // The widget takes ownership of the effect.
        marked.setGraphicsEffect(effect);
        window.show();
        Pictures::renderViewPNG(&window, file("faded.png"));
        const QImage picture(file("faded.png"));
        // The mark's middle, at two pixels a point: (60 + 40 + 20) × 2, (30 + 20 + 20) × 2.
        EXPECT_EQ(picture.pixelColor(240, 140) == QColor(Qt::blue), c.drawn) << c.opacity;
        // Where twice the offset would have put it.
        EXPECT_NE(picture.pixelColor(440, 0) == QColor(Qt::blue), true) << c.opacity;
        // At 1.0 this shows that the effect was switched back on after rendering; at 0.0 it was
        // never switched off.
        EXPECT_TRUE(effect->isEnabled());
    }
}
