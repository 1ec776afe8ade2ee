/*
 * Turns painting into a list by giving QPainter a paint engine that draws no pixels. QPainter
 * reports state changes to the engine, which keeps the current brush, pen, transform and opacity
 * and applies them to the drawing calls that follow. Rectangles, ellipses, polygons and lines all
 * become paths and meet in one routine that decides between fill and stroke, while text and
 * pictures are added directly. The engine writes into its device's recording, so entries stand in
 * painting order. No clip is tracked: a shape is listed with its full bounds even where a clip
 * would hide it.
 */
#pragma once

// Test code only: a paint device that keeps what was painted on it, shape
// by shape, in device coordinates, so that a test reads a drawing as a list
// of fills, strokes, texts and pictures instead of probing pixels.

#include <QColor>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QTextItem>
#include <QTransform>

#include <functional>
#include <vector>

namespace tf::testing {

// What was painted, shape by shape.
struct PaintRecording {
    enum class Kind { fill, stroke, text, picture };
    struct Shape {
        Kind kind;
        QRectF bounds;
        QColor color;
        QString text;
        // A fill's outline has curves: rounded corners or a circle.
        bool curved = false;
    };

    std::vector<Shape> shapes;

    std::vector<Shape> of(Kind kind) const
    {
        std::vector<Shape> out;
        for (const Shape& shape : shapes) {
            if (shape.kind == kind)
                out.push_back(shape);
        }
        return out;
    }
    // Shapes of exactly that colour and alpha; nothing fully transparent.
    std::vector<Shape> inColor(Kind kind, const QColor& color) const
    {
        std::vector<Shape> out;
        for (const Shape& shape : of(kind)) {
            // A brush or pen of a transparent colour still has a style and so is recorded; the
            // alpha test drops it here, and asking for a transparent colour finds nothing.
            if (shape.color.rgba() == color.rgba() && shape.color.alpha() > 0)
                out.push_back(shape);
        }
        return out;
    }
    std::vector<QString> texts() const
    {
        std::vector<QString> out;
        for (const Shape& shape : of(Kind::text))
            out.push_back(shape.text);
        return out;
    }
};

class PaintRecorder : public QPaintDevice {
public:
    using Kind = PaintRecording::Kind;
    using Shape = PaintRecording::Shape;

    explicit PaintRecorder(QSize size = QSize(600, 400)) : size_(size), engine_(*this) {}

    // Nothing empties this between painters: a second painter on the same recorder adds to the
    // end.
    PaintRecording recording;

    // What `paint` paints on a recorder.
    static PaintRecording record(const std::function<void(QPainter&)>& paint, QSize size = QSize(600, 400))
    {
        PaintRecorder recorder(size);
        {
            // The inner scope ends the painter before the recording is copied out and the
            // recorder, its device, is destroyed.
            QPainter painter(&recorder);
            paint(painter);
        }
        return recorder.recording;
    }

    QPaintEngine* paintEngine() const override { return const_cast<Engine*>(&engine_); }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        // Fixed at 96 so that text sizes do not depend on the screen: a 12 point font is 12 * 96 /
        // 72 = 16 pixels.
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return 0;
        default:
            return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        // Claiming all features leaves transform and opacity to the engine, so the drawing methods
        // must apply both themselves.
        explicit Engine(PaintRecorder& recorder) : QPaintEngine(AllFeatures), recorder_(recorder) {}

        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        Type type() const override { return User; }

        void updateState(const QPaintEngineState& state) override
        {
            // Only what is flagged has changed; the other fields keep their values from earlier
            // calls.
            if (state.state() & DirtyBrush)
                brush_ = state.brush();
            if (state.state() & DirtyPen)
                pen_ = state.pen();
            if (state.state() & DirtyTransform)
                transform_ = state.transform();
            if (state.state() & DirtyOpacity)
                opacity_ = state.opacity();
        }

        void drawPath(const QPainterPath& path) override
        {
            // Bounds are taken after mapping, upright in device coordinates: a square of 10 turned
            // by 45 degrees is about 14.1 wide.
            const QPainterPath mapped = transform_.map(path);
            bool curved = false;
            for (int i = 0; i < mapped.elementCount(); ++i)
                curved = curved || mapped.elementAt(i).type == QPainterPath::CurveToElement;
            // A path with both brush and pen gives two entries, the fill first, with equal bounds;
            // the pen's width is not added to the stroke's.
            if (brush_.style() != Qt::NoBrush)
                add({Kind::fill, mapped.boundingRect(), faded(brush_.color()), {}, curved});
            if (pen_.style() != Qt::NoPen)
                add({Kind::stroke, mapped.boundingRect(), faded(pen_.color()), {}, curved});
        }
        void drawRects(const QRectF* rects, int count) override
        {
            for (int i = 0; i < count; ++i) {
                QPainterPath path;
                path.addRect(rects[i]);
                drawPath(path);
            }
        }
        void drawRects(const QRect* rects, int count) override
        {
            for (int i = 0; i < count; ++i) {
                const QRectF rect(rects[i]);
                drawRects(&rect, 1);
            }
        }
        void drawEllipse(const QRectF& rect) override
        {
            QPainterPath path;
            path.addEllipse(rect);
            drawPath(path);
        }
        void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
        {
            QPainterPath path;
            path.addPolygon(QPolygonF(QList<QPointF>(points, points + count)));
            if (mode == PolylineMode) {
                // A polyline has no inside, so the brush is set aside to keep drawPath from adding
                // a fill, then put back for later shapes.
                const QBrush kept = brush_;
                brush_ = Qt::NoBrush;
                drawPath(path);
                brush_ = kept;
                return;
            }
            drawPath(path);
        }
        void drawLines(const QLineF* lines, int count) override
        {
            // Each segment is a stroke of its own. A level line has bounds of height 0, which
            // QRectF counts as empty.
            for (int i = 0; i < count; ++i) {
                QPainterPath path;
                path.moveTo(lines[i].p1());
                path.lineTo(lines[i].p2());
                const QBrush kept = brush_;
                brush_ = Qt::NoBrush;
                drawPath(path);
                brush_ = kept;
            }
        }
        void drawTextItem(const QPointF& at, const QTextItem& item) override
        {
            // The point is on the baseline, so the top lies one ascent above it: y 20, ascent 12
            // and descent 3 give a top of 8 and a height of 15. The size is the item's own,
            // unscaled. One drawText call can arrive as several items, each an entry.
            const QPointF mapped = transform_.map(at);
            add({Kind::text, QRectF(mapped.x(), mapped.y() - item.ascent(), item.width(), item.ascent() + item.descent()),
                faded(pen_.color()), item.text(), false});
        }
        void drawPixmap(const QRectF& rect, const QPixmap&, const QRectF&) override
        {
            // Only the place is kept, not the pixels, the source area or the opacity.
            add({Kind::picture, transform_.mapRect(rect), {}, {}, false});
        }
        void drawImage(const QRectF& rect, const QImage&, const QRectF&, Qt::ImageConversionFlags) override
        {
            add({Kind::picture, transform_.mapRect(rect), {}, {}, false});
        }

    private:
        QColor faded(QColor color) const
        {
            // Painter opacity is folded into the colour: alpha 0.5 at opacity 0.5 is recorded as
            // 0.25, and inColor must be asked for that.
            color.setAlphaF(float(color.alphaF() * opacity_));
            return color;
        }
        void add(Shape shape) { recorder_.recording.shapes.push_back(std::move(shape)); }

        PaintRecorder& recorder_;
        QBrush brush_;
        QPen pen_;
        QTransform transform_;
        qreal opacity_ = 1;
    };

    QSize size_;
    Engine engine_;
};

} // namespace tf::testing
