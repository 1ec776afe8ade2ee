#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

namespace tf::app {

// The feed window's backdrop: a painted see-through panel in the window's
// ground colour (the desktop blurs nothing behind our windows). Its own type
// lets the feed find it again among the window's views.
class ActivityMaterialView : public QWidget {
    Q_OBJECT

public:
    explicit ActivityMaterialView(QWidget* parent = nullptr);

    // The names the "ActivityMaterial" default may hold; "sheet" for any
    // other.
    static const QStringList& materials();
    static QString material(const QString& name);

    const QString& materialName() const { return material_; }
    void setMaterial(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    // Follows its window's size.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString material_ = QStringLiteral("sheet");
};

} // namespace tf::app
