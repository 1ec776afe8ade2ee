/*
 * Shows one widget and turns input into signals; the window itself completes, opens and saves
 * nothing. setScene stores what paintEvent draws and lays real buttons over the boxes, while
 * clicks elsewhere are looked up in the same scene on release. Changes the user makes by menu or
 * drag go through choose, which updates the instance and then emits `changed`.
 */
#include "extensions/widget/WidgetWindow.h"

#include "extensions/widget/WidgetCheckboxButton.h"

#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace tf::widget {

WidgetWindow::WidgetWindow(WidgetInstance instance, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), instance_(std::move(instance))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(WidgetKinds::displayName(instance_.kind));
    setFixedSize(WidgetKinds::size(instance_.family));
    // A widget that was never dragged has no place, and its position is left to the desktop.
    if (instance_.place)
        move(*instance_.place);
}

// Emits nothing and leaves the window where it is, even if the place differs; choose is the
// variant that reports the change.
void WidgetWindow::setInstance(const WidgetInstance& instance)
{
    instance_ = instance;
    setFixedSize(WidgetKinds::size(instance_.family));
}

void WidgetWindow::setScene(WidgetScene scene)
{
    scene_ = std::move(scene);
    for (QObject* old : findChildren<WidgetCheckboxButton*>(Qt::FindDirectChildrenOnly))
        delete old;
    for (const WidgetScene::Box& box : scene_.boxes) {
        // A box without an id is still painted but gets no button.
        if (!box.completes)
            continue;
        auto* button = new WidgetCheckboxButton(box.accessibleName, this);
        button->setGeometry(box.rect.toAlignedRect());
        // The id is copied, since the scene that holds the box is replaced by the next setScene.
        connect(button, &QAbstractButton::clicked, this,
            [this, id = *box.completes] { emit clicked(WidgetScene::Click{id, std::nullopt}); });
        // A child added to a window already on screen stays hidden until it is shown.
        button->show();
    }
    update();
}

QMenu* WidgetWindow::makeMenu(const std::vector<WidgetListEntity>& lists)
{
    auto* menu = new QMenu(this);
    // The menu deletes itself on closing, so a caller must not use the pointer after that.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (instance_.kind == WidgetKind::list) {
        QMenu* pick = menu->addMenu(tr("Pick a List"));
        pick->setEnabled(!lists.empty());
        for (const WidgetListEntity& list : lists) {
            QString title = list.title;
            // A doubled ampersand shows as one, where a single one would mark a shortcut letter:
            // "Q&A" becomes "Q&&A". replace edits in place, hence the copy of the title.
            QAction* action = pick->addAction(title.replace(QLatin1Char('&'), QStringLiteral("&&")));
            action->setCheckable(true);
            action->setChecked(instance_.listID == list.id);
            connect(action, &QAction::triggered, this, [this, id = list.id] {
                // Copied when the action fires, so a change made since the menu was built is kept.
                WidgetInstance next = instance_;
                next.listID = id;
                choose(next);
            });
        }
    }
    QMenu* size = menu->addMenu(tr("Size"));
    for (const WidgetFamily family : WidgetKinds::families(instance_.kind)) {
        QAction* action = size->addAction(WidgetKinds::displayName(family));
        action->setCheckable(true);
        action->setChecked(instance_.family == family);
        connect(action, &QAction::triggered, this, [this, family] {
            WidgetInstance next = instance_;
            next.family = family;
            choose(next);
        });
    }
    QMenu* add = menu->addMenu(tr("New Widget"));
    for (const WidgetKind kind : WidgetKinds::all()) {
        connect(add->addAction(WidgetKinds::displayName(kind)), &QAction::triggered, this,
            [this, kind] { emit newWidgetRequested(kind); });
    }
    menu->addSeparator();
    connect(menu->addAction(tr("Close")), &QAction::triggered, this, [this] { emit closeRequested(); });
    return menu;
}

void WidgetWindow::choose(const WidgetInstance& next)
{
    setInstance(next);
    emit changed(instance_);
}

void WidgetWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    scene_.paint(painter);
}

void WidgetWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    pressedAt_ = event->position().toPoint();
    dragging_ = false;
}

void WidgetWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressedAt_)
        return;
    const QPoint here = event->position().toPoint();
    // The threshold applies only until the drag starts; after that even small moves count.
    if (!dragging_ && (here - *pressedAt_).manhattanLength() < QApplication::startDragDistance())
        return;
    dragging_ = true;
    // Keeps the pressed point under the pointer: pressed at (30, 10) with the pointer at (500,
    // 300), the window goes to (470, 290).
    move(event->globalPosition().toPoint() - *pressedAt_);
}

void WidgetWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressedAt_)
        return;
    const QPoint pressed = *pressedAt_;
    pressedAt_.reset();
    if (dragging_) {
        dragging_ = false;
        WidgetInstance next = instance_;
        next.place = pos();
        choose(next);
        return;
    }
    // The pressed point counts, not the point of release, which may lie a few pixels off.
    emit clicked(scene_.clickAt(pressed));
}

void WidgetWindow::contextMenuEvent(QContextMenuEvent* event)
{
    emit menuRequested(event->globalPos());
}

} // namespace tf::widget
