#pragma once

#include <QFont>
#include <QObject>
#include <QSizeF>
#include <QTextObjectInterface>

#include <functional>

namespace tf::kit {

// Lays out and draws the chips of a token editor's document: each chip is
// one object replacement character whose format carries its title. A chip
// is as wide as its title plus padding and one line high; a selected chip
// is drawn filled with the accent colour.
class TokenChipRenderer : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    static constexpr int objectType = QTextFormat::UserObject + 41;
    // Properties of a chip's character format.
    static constexpr int titleProperty = QTextFormat::UserProperty + 41;
    static constexpr int editingProperty = QTextFormat::UserProperty + 42;
    static constexpr int valueProperty = QTextFormat::UserProperty + 43;
    static constexpr qreal padding = 5;

    using Selected = std::function<bool(int position)>;

    explicit TokenChipRenderer(Selected selected, QObject* parent = nullptr);

    // Registers a renderer (owned by the document) on `document`.
    static void install(QTextDocument& document, Selected selected);
    static QSizeF chipSize(const QString& title, const QFont& font);

    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
        const QTextFormat& format) override;

private:
    Selected selected_;
};

} // namespace tf::kit
