#pragma once

#include "kit/actions/Prompter.h"

#include <QObject>

#include <deque>
#include <map>

class QDialog;

namespace tf::kit {

// Shows prompts on screen: alerts and confirmations as message boxes (or,
// with accessory controls, an AccessoryDialog), text prompts as input
// dialogs; sheets as window-modal dialogs on their window, one at a time
// per window.
class DialogPrompter : public QObject, public Prompter {
    Q_OBJECT

public:
    explicit DialogPrompter(QObject* parent = nullptr);
    ~DialogPrompter() override;

    PromptAnswer ask(const Prompt& prompt) override;
    void askSheet(const Prompt& prompt, std::function<void(PromptAnswer)> done) override;

    // The dialog a prompt is shown in, not yet shown (for pictures too).
    static QDialog* build(const Prompt& prompt, QWidget* parent);

    // The sheet showing on `window`, if any.
    QDialog* sheetOn(QWidget* window) const;

signals:
    // A window-modal dialog is about to show on `window`.
    void sheetBegins(QWidget* window);

private:
    struct Pending {
        Prompt prompt;
        std::function<void(PromptAnswer)> done;
    };
    struct Queue {
        QPointer<QDialog> showing;
        std::function<void(PromptAnswer)> showingDone;
        std::deque<Pending> waiting;
    };

    void showNext(QWidget* window);
    void finished(QWidget* window, QDialog* dialog, int result);
    // A closed window answers its sheets as closed without a button.
    void windowGone(QWidget* window);

    std::map<QWidget*, Queue> sheets_;
};

} // namespace tf::kit
