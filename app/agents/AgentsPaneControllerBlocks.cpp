// The pieces every detail of the agents pane is built from, and the detail
// of an app acting as the user.

#include "app/agents/AgentsPaneController.h"

#include "app/views/people/AgentAvatarDrawing.h"
#include "kit/desktop/ApplicationPalette.h"
#include "kit/desktop/DesktopColors.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace tf::app {
namespace {

// One fixed red for both the light and the dark look, used for error lines and for the text of
// danger buttons.
QColor red()
{
    return QColor(255, 59, 48);
}

// Writes the colour as alpha, red, green and blue in hex, so transparency survives: red() gives
// "color: #ffff3b30;".
QString colored(const QColor& color)
{
    return QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb));
}

// The application's font in a heavier weight, changed by sizeDelta points. A font whose size was
// set in pixels reports a point size of -1; the check leaves such a font at its own size.
QFont semibold(int sizeDelta)
{
    QFont font = QApplication::font();
    font.setWeight(QFont::DemiBold);
    if (font.pointSizeF() > 0) {
        font.setPointSizeF(font.pointSizeF() + sizeDelta);
    }
    return font;
}

// Two points below the application's font, so 13 becomes 11; a font sized in pixels is left as it
// is.
QFont small()
{
    QFont font = QApplication::font();
    if (font.pointSizeF() > 0) {
        font.setPointSizeF(font.pointSizeF() - 2);
    }
    return font;
}

// A wrapping label in a column takes its one-line width: a long text gets
// the whole 470 points, so that its lines wrap there and its height follows.
void fitWrapping(QLabel* label, const QString& text)
{
    // The width is measured in the label's current font, so the font has to be set before this is
    // called. The 2 extra points keep a short text from wrapping at its own edge: an advance of
    // 300 gives 302, while 900 is held at 470.
    label->setFixedWidth(std::min(470, label->fontMetrics().horizontalAdvance(text) + 2));
}

} // namespace

// Looks the text up at run time in this class's translation context; a text without a translation
// comes back unchanged. The UTF-8 bytes are a temporary that lives until the call has returned, so
// the pointer must not be kept beyond this statement.
QString AgentsPaneController::localised(const QString& text)
{
    return QCoreApplication::translate("AgentsPaneController", text.toUtf8().constData());
}

// Plain text is forced because names and messages pass through here, and Qt would otherwise show
// anything that looks like markup as formatted text. The small font is set before fitWrapping
// measures with it.
QLabel* AgentsPaneController::noteLabel(const QString& text, const QColor& color)
{
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setFont(small());
    label->setStyleSheet(colored(color));
    fitWrapping(label, text);
    return label;
}

// An agent gets its drawn face, anything else a round badge with the first letter of its name. The
// view has the same fixed size either way, so rows line up.
QWidget* AgentsPaneController::avatar(const AgentsItem& item, const QString& name, std::optional<AgentColor> color,
                                      int size) const
{
    auto* view = new QLabel;
    view->setFixedSize(size, size);
    if (item.kind == AgentsItem::Kind::agent) {
        QPixmap face(size * 2, size * 2);
        face.setDevicePixelRatio(2);
        face.fill(Qt::transparent);
        QPainter painter(&face);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = kit::ApplicationPalette::isDark(QApplication::palette());
        // When the caller has no colour for the agent, one is worked out from its id.
        drawAgentAvatar(painter, color.value_or(AgentColor::of(std::nullopt, item.id)), true, dark,
                        QRectF(0, 0, size, size));
        // Painting ends before the label takes the pixmap, so the two never share an image that is
        // still being painted on.
        painter.end();
        view->setPixmap(face);
        view->setAccessibleName(name);
        return view;
    }
    QFont font = semibold(0);
    // The letter scales with the badge and is cut to whole pixels: size 40 gives 16.8, so 16, and
    // size 28 gives 11.
    font.setPixelSize(int(size * 0.42));
    view->setFont(font);
    view->setAlignment(Qt::AlignCenter);
    view->setTextFormat(Qt::PlainText);
    // An empty name leaves the badge blank.
    view->setText(name.left(1).toUpper());
    QColor ground = kit::DesktopColors::secondaryLabel();
    ground.setAlphaF(0.15);
    // A radius of half the size turns the square into a circle, 20 pixels for a badge of 40.
    view->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px; %3")
                            .arg(ground.name(QColor::HexArgb))
                            .arg(size / 2)
                            .arg(colored(kit::DesktopColors::secondaryLabel())));
    return view;
}

// The stretch between the views and the trailing widget pushes the latter to the right edge.
QWidget* AgentsPaneController::headerRow(const std::vector<QWidget*>& views, QWidget* trailing)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (QWidget* view : views) {
        layout->addWidget(view);
    }
    layout->addStretch(1);
    layout->addWidget(trailing);
    // This is the inner width of a card: 470 less the margins of 14 on either side. A change to
    // the card's width or side margins has to be made here as well.
    row->setFixedWidth(442);
    return row;
}

// Stacks the views in a bordered box of fixed width and takes them over as children through the
// layout.
QWidget* AgentsPaneController::card(const std::vector<QWidget*>& views)
{
    auto* box = new QFrame;
    // The style sheet selects by this name. QLabel is a QFrame too, so a rule for QFrame alone
    // would also put the border and background on the labels inside the card.
    box->setObjectName(QStringLiteral("agentsCard"));
    QColor ground = kit::DesktopColors::quaternaryLabel();
    ground.setAlphaF(0.05);
    box->setStyleSheet(QStringLiteral("QFrame#agentsCard { border: 1px solid %1; border-radius: 10px; background: %2; }")
                           .arg(kit::DesktopColors::separator().name(QColor::HexArgb), ground.name(QColor::HexArgb)));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(10);
    for (QWidget* view : views) {
        // Left alignment keeps each view at its own width where the layout would otherwise stretch
        // it across the card.
        layout->addWidget(view, 0, Qt::AlignLeft);
    }
    box->setFixedWidth(470);
    return box;
}

// A card with a single row: title, note and a trailing button.
QWidget* AgentsPaneController::lineCard(const QString& title, const QString& text, QWidget* trailing)
{
    auto* titleLabel = new QLabel;
    titleLabel->setTextFormat(Qt::PlainText);
    // Long titles lose their middle, so the beginning and the end both stay readable within 260
    // points.
    titleLabel->setText(titleLabel->fontMetrics().elidedText(title, Qt::ElideMiddle, 260));
    titleLabel->setToolTip(title.toHtmlEscaped());
    QWidget* box = card({headerRow({titleLabel, noteLabel(text, kit::DesktopColors::secondaryLabel())}, trailing)});
    // The 14 points that card sets above and below would be too tall for a single line; the side
    // margins stay at 14 because headerRow's width counts on them.
    box->layout()->setContentsMargins(14, 8, 14, 8);
    return box;
}

// The action receives the button itself, so one handler can serve many lines and read the object
// name to learn which was meant. Without an identifier no name is set.
QPushButton* AgentsPaneController::dangerButton(const QString& title, std::function<void(QPushButton*)> action,
                                                const QString& identifier)
{
    auto* button = new QPushButton(QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")));
    button->setFlat(true);
    button->setFont(semibold(0));
    button->setStyleSheet(colored(red()));
    if (!identifier.isEmpty()) {
        button->setObjectName(identifier);
    }
    // Capturing the raw pointer holds because the button is also the sender: the connection ends
    // when the button is destroyed.
    connect(button, &QPushButton::clicked, this, [button, action = std::move(action)] { action(button); });
    return button;
}

// For actions that need no sender. The checked flag that comes with clicked is dropped, since the
// action takes no argument.
QPushButton* AgentsPaneController::pushButton(const QString& title, std::function<void()> action)
{
    auto* button = new QPushButton(QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")));
    connect(button, &QPushButton::clicked, this, std::move(action));
    return button;
}

// Unlike noteLabel, this also enters the label into parts_ under the key, so a second call with
// the same key replaces the first entry. The text can be selected by mouse and keyboard for
// copying by hand.
QLabel* AgentsPaneController::monoText(const QString& text, const QString& key)
{
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(small().pointSizeF());
    label->setFont(mono);
    fitWrapping(label, text);
    parts_[key] = label;
    return label;
}

QLabel* AgentsPaneController::sectionTitle(const QString& text)
{
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(semibold(1));
    return label;
}

// Draws the session's error for this control and this id, or nothing at all. The key holds the
// control but not the id, which is enough while one detail is shown at a time; snapshotFacts finds
// these lines by the "error." prefix.
void AgentsPaneController::addErrorLine(AgentsPaneSession::Control control, const QString& id)
{
    if (const std::optional<QString> text = session_.error(control, id)) {
        QLabel* line = noteLabel(*text, red());
        append(line);
        parts_[QStringLiteral("error.") + AgentsPaneSession::rawValue(control)] = line;
    }
}

// Collects everything in one card and appends it at the end. Whether the session is confirming the
// disconnection of this app decides both the header's buttons and whether the question is shown.
void AgentsPaneController::drawApp(const MCPConnections::App& app)
{
    auto* nameBlock = new QWidget;
    auto* names = new QVBoxLayout(nameBlock);
    names->setContentsMargins(0, 0, 0, 0);
    names->setSpacing(2);
    auto* name = new QLabel;
    name->setTextFormat(Qt::PlainText);
    name->setFont(semibold(1));
    // The font is set first because the cut at 300 points is measured with the label's own
    // metrics.
    name->setText(name->fontMetrics().elidedText(app.name, Qt::ElideRight, 300));
    names->addWidget(name);
    names->addWidget(noteLabel(AgentsDirectory::used(app.lastUsedAt, now(), calendar()),
                               kit::DesktopColors::secondaryLabel()));
    parts_[QStringLiteral("appName")] = nameBlock;
    const std::vector<QWidget*> leading{avatar(AgentsItem::app(app.id), app.name, std::nullopt, 40), nameBlock};

    // The state is asked for by app id, so a confirmation begun for another app does not show
    // here.
    const bool confirming = session_.confirmingFor(app.id) == AgentsPaneSession::Confirm::disconnect;
    QWidget* header = nullptr;
    if (confirming) {
        auto* buttons = new QWidget;
        auto* row = new QHBoxLayout(buttons);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        row->addWidget(pushButton(tr("Cancel"), [this] { cancelConfirm(); }));
        QPushButton* confirm = dangerButton(tr("Disconnect"), [this](QPushButton*) { confirmDisconnect(); });
        row->addWidget(confirm);
        parts_[QStringLiteral("confirmDisconnect")] = confirm;
        header = headerRow(leading, buttons);
    } else {
        header = headerRow(leading, dangerButton(tr("Disconnect"), [this](QPushButton*) { disconnectPressed(); }));
        parts_[QStringLiteral("disconnect")] = header;
    }

    // Turned down to reading here, never up to writing.
    auto* mode = new QTabBar;
    mode->setDrawBase(false);
    mode->setExpanding(false);
    mode->addTab(tr("Read only"));
    mode->addTab(tr("Read and write"));
    // Tab 0 is reading only, tab 1 reading and writing; snapshotFacts relies on this order for its
    // read_only fact.
    mode->setCurrentIndex(app.canWrite() ? 1 : 0);
    mode->setTabEnabled(1, app.canWrite());
    mode->setAccessibleName(tr("Access"));
    // Qt sends tabBarClicked before the bar changes its current tab, so the index is set here
    // first and modePicked is handed a bar that already stands on the clicked tab. The
    // setCurrentIndex call above, made while drawing, does not send this signal.
    connect(mode, &QTabBar::tabBarClicked, this, [this, mode](int index) {
        mode->setCurrentIndex(index);
        modePicked(mode);
    });
    parts_[QStringLiteral("mode")] = mode;

    std::vector<QWidget*> views{header, mode};
    if (confirming) {
        views.push_back(noteLabel(tr("Disconnect %1? It stops working until you connect it again.").arg(app.name),
                                  kit::DesktopColors::label()));
    }
    // The error belongs inside the card, so it is added to the views here; addErrorLine would
    // append it to the pane, above the card.
    if (const std::optional<QString> error = session_.error(AgentsPaneSession::Control::app, app.id)) {
        QLabel* line = noteLabel(*error, red());
        parts_[QStringLiteral("error.app")] = line;
        views.push_back(line);
    }
    append(card(views));
}

} // namespace tf::app
