// The add flow: an app that acts as the user, or a new agent of its own.

#include "app/agents/AgentsPaneController.h"

#include "app/agents/Agents.h"
#include "kit/desktop/DesktopColors.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tf::app {
namespace {

// Builds the style of one kind card. The chosen card gets a 2px accent border over a faint accent
// fill; the others get a 1px separator border and no fill. The card's size is fixed in kindCard(),
// so the thicker border doesn't shift its neighbours.
QString cardSheet(bool chosen)
{
    QColor ground = kit::DesktopColors::controlAccent();
    ground.setAlphaF(0.08);
    const QColor border = chosen ? kit::DesktopColors::controlAccent() : kit::DesktopColors::separator();
    // arg() fills the lowest-numbered marker left, so the width must come first and the two
    // colours after it. HexArgb is needed because the default colour name drops the alpha, which
    // would turn the 8% fill solid.
    return QStringLiteral("QPushButton { border: %1px solid %2; border-radius: 10px; background: %3;"
                          " text-align: left; padding: 0 14px; }")
        .arg(chosen ? 2 : 1)
        .arg(border.name(QColor::HexArgb), chosen ? ground.name(QColor::HexArgb) : QStringLiteral("transparent"));
}

} // namespace

// Lays out the title and the cards, then the part belonging to the kind in the session. If that is
// neither of the two kinds tested below, the form ends after the cards.
void AgentsPaneController::drawAddForm()
{
    auto* title = new QLabel(tr("Add an agent"));
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPixelSize(22);
    title->setFont(bold);
    append(title);

    auto* cards = new QWidget;
    auto* row = new QHBoxLayout(cards);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    for (const AddAgentKind kind : AddAgentKind::allCases()) {
        row->addWidget(kindCard(kind));
    }
    append(cards);

    if (session_.addKind == AddAgentKind(AddAgentKind::agent)) {
        auto* name = new QLineEdit;
        name->setPlaceholderText(tr("Name (like Claude)"));
        name->setFixedWidth(280);
        name->setAccessibleName(tr("The new agent's name"));
        // makePressed() reads the name back through this key, and the ticks through the "folder."
        // keys below.
        parts_[QStringLiteral("newName")] = name;
        append(name);
        for (const auto& [id, folderTitle] : offeredFolders()) {
            // Qt takes a single & in a button's text as a shortcut marker, so it is doubled: a
            // folder "R&D" is passed as "R&&D" and appears as "R&D".
            auto* box = new QCheckBox(QString(folderTitle).replace(QLatin1Char('&'), QStringLiteral("&&")));
            box->setObjectName(id);
            parts_[QStringLiteral("folder.") + id] = box;
            append(box);
        }
        addErrorLine(AgentsPaneSession::Control::add, QString());
        QPushButton* make = pushButton(tr("Make Agent"), [this] { makePressed(); });
        make->setDefault(true);
        connect(name, &QLineEdit::returnPressed, this, [this] { makePressed(); });
        parts_[QStringLiteral("make")] = make;
        append(make);
    } else if (session_.addKind == AddAgentKind(AddAgentKind::actsAsYou)) {
        append(noteLabel(localised(AddAgentKind::actsAsYouSteps()), kit::DesktopColors::secondaryLabel()));
        const std::shared_ptr<Agents> loader = Agents::current();
        // The notice stands in for the address until the loader has its connections. copyAddress()
        // asks the loader again and doesn't read this text.
        const QString address =
            loader && loader->connections() ? loader->connections()->url : tr("Needs a connection");
        auto* addressRow = new QWidget;
        auto* line = new QHBoxLayout(addressRow);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        // The stretch of 1 gives the address all the width the button leaves free in the 470px
        // row.
        line->addWidget(monoText(address, QStringLiteral("address")), 1);
        line->addWidget(pushButton(tr("Copy Address"), [this] { copyAddress(); }));
        addressRow->setFixedWidth(470);
        append(addressRow);
        for (const AddAgentKind::Vendor& vendor : AddAgentKind::vendors()) {
            auto* vendorRow = new QWidget;
            auto* parts = new QHBoxLayout(vendorRow);
            parts->setContentsMargins(0, 0, 0, 0);
            parts->setSpacing(8);
            parts->addWidget(vendorButton(localised(vendor.title), vendor.url));
            parts->addWidget(noteLabel(localised(vendor.hint), kit::DesktopColors::secondaryLabel()));
            parts_[QStringLiteral("vendor.") + vendor.url] = vendorRow;
            append(vendorRow);
        }
    }
}

QWidget* AgentsPaneController::kindCard(AddAgentKind kind)
{
    const bool chosen = session_.addKind == kind;
    auto* button = new QPushButton;
    // The raw value travels in the object name, from which kindPicked() turns it back into a kind.
    button->setObjectName(kind.rawValue());
    button->setFlat(true);
    button->setStyleSheet(cardSheet(chosen));
    button->setFixedSize(229, 84);
    // The button has no text of its own, only labels laid over it, so a screen reader needs the
    // name set here.
    button->setAccessibleName(localised(kind.title()));
    auto* text = new QVBoxLayout(button);
    text->setContentsMargins(14, 10, 14, 10);
    text->setSpacing(4);
    auto* title = new QLabel(localised(kind.title()));
    QFont semibold = title->font();
    semibold.setWeight(QFont::DemiBold);
    title->setFont(semibold);
    // Without this the label could take the mouse press, and a click on the words would not reach
    // the button.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    QLabel* detail = noteLabel(localised(kind.detail()), kit::DesktopColors::secondaryLabel());
    detail->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The card's 229px less the 14px layout margin on each side leaves 201px for the text to wrap
    // in.
    detail->setFixedWidth(229 - 28);
    text->addWidget(title);
    text->addWidget(detail);
    text->addStretch(1);
    connect(button, &QPushButton::clicked, this, [this, button] { kindPicked(button); });
    parts_[QStringLiteral("card.") + kind.rawValue()] = button;
    return button;
}

QPushButton* AgentsPaneController::vendorButton(const QString& title, const QString& address)
{
    auto* button = new QPushButton(QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")));
    button->setFlat(true);
    // openVendor() reads the address from here, so the object name must hold the full link, scheme
    // included.
    button->setObjectName(address);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("color: %1;").arg(kit::DesktopColors::controlAccent().name(QColor::HexArgb)));
    connect(button, &QPushButton::clicked, this, [this, button] { openVendor(button); });
    return button;
}

} // namespace tf::app
