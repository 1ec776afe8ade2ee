#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

class QPainter;

namespace tf::widget {

// What one widget shows, laid out: the texts, boxes and symbols it paints
// and what a click at each place does. The views build it; the window
// paints it and asks it about clicks, so both always agree.
struct WidgetScene {
    struct Text {
        QString text;
        QRectF rect;
        QFont font;
        QColor color;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    };
    struct Box {
        QRectF rect;
        qreal radius = 0;
        QColor color;
        // What a screen reader says for it, and the to-do it completes.
        QString accessibleName;
        std::optional<QString> completes;
    };
    struct Symbol {
        QString name;
        QRectF rect;
        QColor color;
    };
    // A place that does something of its own: a checkbox completes a
    // to-do, the rest of a row opens it.
    struct Hit {
        QRectF rect;
        std::optional<QString> completes;
        std::optional<QUrl> opens;
    };
    struct Click {
        std::optional<QString> completes;
        // None: the main program without an address.
        std::optional<QUrl> opens;
        bool operator==(const Click&) const = default;
    };

    QSize size;
    QColor background;
    std::vector<Text> texts;
    std::vector<Box> boxes;
    std::vector<Symbol> symbols;
    std::vector<Hit> hits;
    // Where a click outside the rows goes; none opens the main program.
    std::optional<QUrl> link;

    void paint(QPainter& painter) const;
    Click clickAt(const QPointF& point) const;

    // The texts in painting order, for reading what the widget says.
    QStringList textList() const;
    const Text* findText(const QString& text) const;
};

} // namespace tf::widget
