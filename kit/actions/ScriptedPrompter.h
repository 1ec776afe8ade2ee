#pragma once

#include "kit/actions/Prompter.h"

#include <QObject>

#include <deque>
#include <optional>
#include <vector>

namespace tf::kit {

// Answers prompts from a script instead of showing them: each prompt takes
// the next scripted answer, named by its button title. A prompt without an
// answer left, or an answer naming a button the prompt does not have, fails
// the script with PromptScriptError. Every prompt asked is kept. A prompt's
// note field answers the scripted note (empty unless given) and its check
// box the scripted state (its start state unless given).
class ScriptedPrompter : public QObject, public Prompter {
    Q_OBJECT

public:
    struct Answer {
        QString button;
        QString text; // for text prompts; the prompt's own text when empty
        bool keepText = true;
        QString note;
        std::optional<bool> checked;
        // The pop-up's pick; its preselected item unless given.
        std::optional<int> chosen;
    };

    explicit ScriptedPrompter(QObject* parent = nullptr);

    void answer(const QString& button);
    void answerText(const QString& button, const QString& text);
    // For prompts with accessory controls.
    void answerNote(const QString& button, const QString& note, std::optional<bool> checked = std::nullopt);
    // For prompts with a pop-up of choices.
    void answerChoice(const QString& button, int chosen);

    PromptAnswer ask(const Prompt& prompt) override;
    // Answered on the next turn of the event loop, in the order asked.
    void askSheet(const Prompt& prompt, std::function<void(PromptAnswer)> done) override;

    const std::vector<Prompt>& asked() const { return asked_; }
    std::size_t pending() const { return script_.size(); }

private:
    PromptAnswer take(const Prompt& prompt);

    std::deque<Answer> script_;
    std::vector<Prompt> asked_;
};

} // namespace tf::kit
