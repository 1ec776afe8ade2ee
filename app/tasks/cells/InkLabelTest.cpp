#include "app/tasks/cells/InkLabel.h"

#include "app/tasks/cells/RowCellColors.h"
#include "kit/desktop/ApplicationPalette.h"

#include <QFont>
#include <QImage>

#include <gtest/gtest.h>

using namespace tf;

namespace {

// A label drawn alone, over a clear ground.
QImage picture(QLabel& label)
{
    QImage image(label.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

struct LightAgain {
    ~LightAgain() { kit::ApplicationPalette::show(false); }
};

} // namespace

// Drawn as a label inked by a style sheet draws, in either shade of the
// application and after it changed, whatever the text's direction and the
// label's alignment.
TEST(InkLabel, DrawsAsALabelInkedByAStyleSheet)
{
    struct Case {
        const char* what;
        QString text;
        Qt::Alignment alignment;
        bool dark;
        QColor ink;
    };
    const Case cases[] = {
        {"a day", QStringLiteral("Mar 20"), Qt::AlignLeft | Qt::AlignVCenter, false, QColor(0x8e, 0x8e, 0x93)},
        {"a repeating day", QStringLiteral("Today \u21BB"), Qt::AlignLeft | Qt::AlignVCenter, true, QColor(255, 69, 58)},
        {"right to left", QStringLiteral("\u05D4\u05D9\u05D5\u05DD"), Qt::AlignLeft | Qt::AlignVCenter, false,
            QColor(10, 132, 255, 160)},
        {"aligned right", QStringLiteral("Tomorrow"), Qt::AlignRight | Qt::AlignVCenter, true, QColor(48, 209, 88)},
    };
    const LightAgain light;
    QFont font;
    font.setPixelSize(13);
    for (const Case& c : cases) {
        kit::ApplicationPalette::show(c.dark);
        QLabel styled;
        styled.setTextFormat(Qt::PlainText);
        app::InkLabel inked;
        for (QLabel* label : {&styled, static_cast<QLabel*>(&inked)}) {
            label->setFont(font);
            label->setAlignment(c.alignment);
            label->setText(c.text);
            label->resize(96, 22);
        }
        app::RowCellColors::setInk(&styled, c.ink);
        inked.setInk(c.ink);
        EXPECT_EQ(inked.sizeHint(), styled.sizeHint()) << c.what;
        EXPECT_TRUE(picture(inked) == picture(styled)) << c.what;
        // The application's other shade leaves both inks as they were.
        kit::ApplicationPalette::show(!c.dark);
        EXPECT_EQ(inked.ink(), c.ink) << c.what;
        EXPECT_TRUE(picture(inked) == picture(styled)) << c.what << ", the shade changed";
    }
}
