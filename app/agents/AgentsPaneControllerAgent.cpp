// The detail of one agent: name and pickup, colour, folders, what is signed
// in as it, its setup and its deletion.

#include "app/agents/AgentsPaneController.h"

#include "app/agents/ColorSwatch.h"
#include "app/agents/SecretText.h"
#include "app/views/people/AgentAvatarDrawing.h"
#include "core/agents/AddAgentKind.h"
#include "kit/desktop/ApplicationPalette.h"
#include "kit/desktop/DesktopColors.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tf::app {
namespace {

// Draws the agent's face into a pixmap of twice the asked size and marks it with a device pixel
// ratio of 2, so painting still happens in the caller's units: size 26 gives 52 by 52 pixels that
// show as 26 by 26. The swatches and the header share it and differ in size and in whether the
// eyes are drawn.
QPixmap face(AgentColor color, bool eyes, int size)
{
    QPixmap picture(size * 2, size * 2);
    picture.setDevicePixelRatio(2);
    // A new pixmap starts with undefined content; without this fill, whatever the avatar leaves
    // uncovered could show garbage.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Light or dark is read once, while painting, so the picture keeps that look until the pane is
    // drawn again.
    drawAgentAvatar(painter, color, eyes, kit::ApplicationPalette::isDark(QApplication::palette()),
                    QRectF(0, 0, size, size));
    return picture;
}

// Lays the views out from the left; the stretch at the end takes the spare width so that they keep
// together. The layout makes the views children of the returned box, which itself has no parent
// until the caller places it.
QWidget* row(const std::vector<QWidget*>& views, int spacing)
{
    auto* box = new QWidget;
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* view : views) {
        layout->addWidget(view);
    }
    layout->addStretch(1);
    return box;
}

} // namespace

// Builds the detail from top to bottom: the order of the append calls is the order on screen. Each
// error line comes straight after the control it belongs to and adds nothing when the session
// holds no error for it. Widgets that are looked up later go into parts_ under a fixed key, which
// snapshotFacts reads.
void AgentsPaneController::drawAgent(const Agent& agent, const AgentsDirectory& directory)
{
    using Control = AgentsPaneSession::Control;
    append(agentHeader(agent));
    addErrorLine(Control::name, agent.id());
    addErrorLine(Control::pickup, agent.id());

    append(sectionTitle(tr("Colour")));
    std::vector<QWidget*> swatches;
    for (const AgentColor color : AgentColor::allCases()) {
        swatches.push_back(colorSwatch(color, agent));
    }
    QWidget* colors = row(swatches, 6);
    parts_[QStringLiteral("colors")] = colors;
    append(colors);
    addErrorLine(Control::color, agent.id());

    drawFolders(agent);
    drawConnected(agent, directory);
    drawSetup(agent);
    // The note about a copy is there only while the session holds such a text for this very agent.
    if (const std::optional<QString> copied = session_.shownFor(agent.id()).copied) {
        QLabel* note = noteLabel(*copied, kit::DesktopColors::secondaryLabel());
        parts_[QStringLiteral("copied")] = note;
        append(note);
    }
    drawDeletion(agent);
    addErrorLine(Control::remove, agent.id());
}

// The name field is a member that moves into each new header, while the picture, the pickup box
// and the containers are made afresh. Because the field outlives a redraw, its text must be
// replaced with care.
QWidget* AgentsPaneController::agentHeader(const Agent& agent)
{
    // While the user is typing, the field keeps its text; setting it here would throw away the
    // unfinished name on any redraw.
    if (!nameBeingEdited()) {
        nameField_->setText(agent.name());
        nameField_->setModified(false);
    }
    auto* pickup = new QComboBox;
    pickup->addItem(tr("Takes work from you"), QStringLiteral("owner"));
    pickup->addItem(tr("Takes work from anyone in its lists"), QStringLiteral("anyone"));
    // The indexes follow the order of the two addItem calls above: 0 is the owner, and any other
    // pickup value shows as 1, anyone. Reordering the items means changing this line too.
    pickup->setCurrentIndex(agent.pickupFrom == Agent::PickupFrom::owner ? 0 : 1);
    pickup->setFrame(false);
    // The activated signal comes only from the user's choice, so setting the current index in code
    // does not call pickupPicked.
    connect(pickup, &QComboBox::activated, this, [this, pickup] { pickupPicked(pickup); });
    parts_[QStringLiteral("pickup")] = pickup;

    auto* names = new QWidget;
    auto* column = new QVBoxLayout(names);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // A widget that was hidden explicitly stays hidden when its parent is shown; this call clears
    // that state so the field appears with the header.
    nameField_->show();
    column->addWidget(nameField_);
    column->addWidget(pickup, 0, Qt::AlignLeft);

    auto* picture = new QLabel;
    picture->setFixedSize(52, 52);
    picture->setPixmap(face(agent.color(), true, 52));
    picture->setAccessibleName(agent.name());

    QWidget* header = row({picture, names}, 8);
    parts_[QStringLiteral("name")] = header;
    return header;
}

// One check box for each offered folder, then a line for the lists the agent is on besides. With
// no folders to offer, a note takes the place of the boxes; the line about lists can still follow
// it.
void AgentsPaneController::drawFolders(const Agent& agent)
{
    append(sectionTitle(tr("Folders")));
    const std::vector<AgentsDirectory::Folder> folders = offeredFolders();
    for (const auto& [id, title] : folders) {
        // Qt takes a single ampersand in a button's text as a shortcut marker, so it is doubled: a
        // folder named R&D is passed as R&&D and shows as R&D.
        auto* box = new QCheckBox(QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")));
        // The folder's id travels with the box as its object name, as folderTicked is given only
        // the box.
        box->setObjectName(id);
        box->setChecked(AgentsDirectory::worksIn(agent, id));
        // The clicked signal is not sent by setChecked, so drawing the present state does not
        // count as a tick.
        connect(box, &QCheckBox::clicked, this, [this, box] { folderTicked(box); });
        parts_[QStringLiteral("folder.") + id] = box;
        append(box);
    }
    if (folders.empty()) {
        QLabel* nowhere = noteLabel(localised(AgentsDirectory::nowhere()), kit::DesktopColors::secondaryLabel());
        parts_[QStringLiteral("nowhere")] = nowhere;
        append(nowhere);
    }
    const QStringList lists = AgentsDirectory::lists(agent);
    if (!lists.isEmpty()) {
        QLabel* also = noteLabel(tr("Also on %1.").arg(lists.join(QStringLiteral(", "))),
                                 kit::DesktopColors::secondaryLabel());
        parts_[QStringLiteral("lists")] = also;
        append(also);
    }
    addErrorLine(AgentsPaneSession::Control::folder, agent.id());
}

// Sign-ins come first, then the apps connected as this agent, each on a card with its own button.
// The id goes to dangerButton as the identifier and becomes the button's object name, so that the
// handler can tell from the button which line was pressed.
void AgentsPaneController::drawConnected(const Agent& agent, const AgentsDirectory& directory)
{
    append(sectionTitle(tr("Connected")));
    for (const Agent::SignIn& signIn : agent.signIns) {
        QWidget* line = lineCard(signIn.name, AgentsDirectory::used(signIn.lastUsedAt, now(), calendar()),
            dangerButton(tr("Revoke"), [this](QPushButton* sender) { signOutPressed(sender); }, signIn.id));
        parts_[QStringLiteral("signIn.") + signIn.id] = line;
        append(line);
    }
    const std::vector<MCPConnections::App> apps = directory.connections(agent.id());
    // Both lists must be empty for this note; an agent with no sign-ins but one app shows just the
    // app's card.
    if (agent.signIns.empty() && apps.empty()) {
        QLabel* nothing = noteLabel(tr("Nothing yet."), kit::DesktopColors::secondaryLabel());
        parts_[QStringLiteral("nothingSignedIn")] = nothing;
        append(nothing);
    }
    for (const MCPConnections::App& app : apps) {
        QWidget* line = lineCard(app.name, AgentsDirectory::used(app.lastUsedAt, now(), calendar()),
            dangerButton(tr("Disconnect"), [this](QPushButton* sender) { disconnectAgentApp(sender); }, app.id));
        parts_[QStringLiteral("connection.") + app.id] = line;
        append(line);
    }
    addErrorLine(AgentsPaneSession::Control::signIn, agent.id());
}

// While the disclosure is closed only its toggle row is drawn, so the keys for the prompt and the
// token are absent from parts_ and the facts read them as empty.
void AgentsPaneController::drawSetup(const Agent& agent)
{
    using Disclosure = AgentsPaneSession::Disclosure;
    const bool open = session_.isOpen(Disclosure::setup, agent.id());
    QWidget* toggle = disclosureRow(localised(AddAgentKind::setupPrompt()), open, Disclosure::setup);
    parts_[QStringLiteral("setupToggle")] = toggle;
    append(toggle);
    if (!open) {
        return;
    }
    append(noteLabel(localised(AddAgentKind::setupNote()), kit::DesktopColors::secondaryLabel()));
    // The prompt and its copy button appear only if the text holds the option followed by a space,
    // that is, with room for a value after it.
    if (agent.watchPrompt.contains(QLatin1String("--agent "))) {
        // No entry in parts_ is made here because monoText files the label under the given key
        // itself.
        append(monoText(agent.watchPrompt, QStringLiteral("prompt")));
        QPushButton* copyButton = pushButton(tr("Copy Prompt"), [this] { copyPrompt(); });
        parts_[QStringLiteral("copyPrompt")] = copyButton;
        append(copyButton);
    }
    // Either the token or the link to make one is shown, not both. The token sits in a SecretText,
    // which partText reports as a mask and not by its content.
    if (const std::optional<QString> token = session_.shownFor(agent.id()).token) {
        auto* secret = new SecretText(*token);
        secret->setWordWrap(true);
        secret->setFont(QFont(QStringLiteral("monospace")));
        secret->setMaximumWidth(380);
        parts_[QStringLiteral("token")] = secret;
        append(row({secret, pushButton(tr("Copy"), [this] { copyToken(); })}, 8));
        append(noteLabel(tr("Shown only now: it goes when you close Settings."), kit::DesktopColors::secondaryLabel()));
    } else {
        auto* link = new QPushButton(tr("It can't sign in? Make a token instead"));
        link->setFlat(true);
        link->setCursor(Qt::PointingHandCursor);
        // The colour is written with its alpha part, so a translucent accent keeps its strength in
        // the style sheet.
        link->setStyleSheet(
            QStringLiteral("color: %1;").arg(kit::DesktopColors::controlAccent().name(QColor::HexArgb)));
        connect(link, &QPushButton::clicked, this, [this] { newTokenPressed(); });
        parts_[QStringLiteral("newToken")] = link;
        append(link);
    }
    addErrorLine(AgentsPaneSession::Control::token, agent.id());
}

// Deletion takes two steps: the first button calls deletePressed, and once the session is
// confirming removal for this agent the question with Cancel and Delete is drawn in its place. The
// early return keeps the first button from showing beside the question.
void AgentsPaneController::drawDeletion(const Agent& agent)
{
    if (session_.confirmingFor(agent.id()) == AgentsPaneSession::Confirm::remove) {
        QLabel* question = noteLabel(
            tr("Delete %1? It leaves every list it's on, and everything signed in as it stops working. Its comments "
               "stay.")
                .arg(agent.name()),
            kit::DesktopColors::label());
        parts_[QStringLiteral("confirmDelete")] = question;
        append(question);
        append(row({pushButton(tr("Cancel"), [this] { cancelConfirm(); }),
                    dangerButton(tr("Delete"), [this](QPushButton*) { confirmDelete(); })},
                   8));
        return;
    }
    QPushButton* remove = dangerButton(tr("Delete…"), [this](QPushButton*) { deletePressed(); });
    parts_[QStringLiteral("delete")] = remove;
    append(remove);
}

// The agent's present colour is marked twice, by the checked state and by being the only face
// drawn with eyes. The 26 point picture in a 30 point button leaves 2 points on each side.
QAbstractButton* AgentsPaneController::colorSwatch(AgentColor color, const Agent& agent)
{
    const bool own = color == agent.color();
    auto* swatch = new ColorSwatch;
    swatch->setFixedSize(30, 30);
    swatch->setIcon(QIcon(face(color, own, 26)));
    swatch->setIconSize(QSize(26, 26));
    swatch->setChecked(own);
    // The raw value is the key by which colorPicked can tell the colour from the swatch; the
    // translated or displayed name goes only into the tooltip and the accessible name.
    swatch->setObjectName(color.rawValue());
    swatch->setToolTip(color.name());
    swatch->setAccessibleName(color.name());
    connect(swatch, &QToolButton::clicked, this, [this, swatch] { colorPicked(swatch); });
    return swatch;
}

// The triangle and the title are two buttons that do the same thing. Both carry the raw value of
// the disclosure as their object name, so disclosurePressed can treat either sender alike.
QWidget* AgentsPaneController::disclosureRow(const QString& title, bool isOpen, AgentsPaneSession::Disclosure which)
{
    const QString identifier = AgentsPaneSession::rawValue(which);
    auto* triangle = new QToolButton;
    triangle->setArrowType(isOpen ? Qt::DownArrow : Qt::RightArrow);
    triangle->setAutoRaise(true);
    triangle->setCheckable(true);
    triangle->setChecked(isOpen);
    triangle->setObjectName(identifier);
    triangle->setAccessibleName(title);
    auto* label = new QPushButton(title);
    label->setFlat(true);
    QFont semibold = label->font();
    semibold.setWeight(QFont::DemiBold);
    label->setFont(semibold);
    label->setObjectName(identifier);
    connect(triangle, &QToolButton::clicked, this, [this, triangle] { disclosurePressed(triangle); });
    connect(label, &QPushButton::clicked, this, [this, label] { disclosurePressed(label); });
    return row({triangle, label}, 2);
}

} // namespace tf::app
