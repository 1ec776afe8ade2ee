#pragma once

#include "app/shell/DumpDescribed.h"

#include <QLabel>

namespace tf::app {

// A selectable label whose text is a secret the user asked to see (a new
// token): the person reads it, the window dump and what the automation
// records only a mask.
class SecretText : public QLabel, public DumpDescribed {
    Q_OBJECT

public:
    explicit SecretText(const QString& text, QWidget* parent = nullptr);

    static const QString& mask();
    QString dumpDescription() const override;
};

} // namespace tf::app
