/*
 * Sets up a word-wrapping label that ignores the mouse and whose text can't be selected.
 */
#include "app/page/ClickThroughLabel.h"

namespace tf::app {

ClickThroughLabel::ClickThroughLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setWordWrap(true);
    setTextInteractionFlags(Qt::NoTextInteraction);
}

} // namespace tf::app
