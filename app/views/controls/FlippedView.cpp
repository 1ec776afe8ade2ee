/*
 * Holds only the constructor, which hands the parent to QWidget.
 */
#include "app/views/controls/FlippedView.h"

namespace tf::app {

FlippedView::FlippedView(QWidget* parent) : QWidget(parent) {}

} // namespace tf::app
