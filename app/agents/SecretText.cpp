/*
 * Shows the real text, selectable by mouse and keyboard, while its dump description carries a
 * fixed mask.
 */
#include "app/agents/SecretText.h"

namespace tf::app {

SecretText::SecretText(const QString& text, QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setText(text);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

const QString& SecretText::mask()
{
    // Eight dots whatever the text, so its length does not show.
    static const QString dots = QStringLiteral("••••••••");
    return dots;
}

QString SecretText::dumpDescription() const
{
    return QStringLiteral("text \"") + mask() + QStringLiteral("\" secret");
}

} // namespace tf::app
