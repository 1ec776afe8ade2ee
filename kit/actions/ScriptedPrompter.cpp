/*
 * Plays back queued answers: the answer methods add entries to a queue, and each prompt, blocking
 * or sheet, takes one from the front. take does the matching for both, turning the button title
 * into its index and checking the entry against the controls the prompt has. The prompt is
 * recorded and its entry removed before those checks, so both have happened even when a check
 * throws.
 */
#include "kit/actions/ScriptedPrompter.h"

namespace tf::kit {

ScriptedPrompter::ScriptedPrompter(QObject* parent) : QObject(parent) {}

void ScriptedPrompter::answer(const QString& button)
{
    script_.push_back({button, {}, true, {}, std::nullopt, std::nullopt});
}

void ScriptedPrompter::answerText(const QString& button, const QString& text)
{
    // keepText is false here, so an empty text is returned as an emptied field, not replaced by
    // the prompt's own.
    script_.push_back({button, text, false, {}, std::nullopt, std::nullopt});
}

void ScriptedPrompter::answerNote(const QString& button, const QString& note, std::optional<bool> checked)
{
    script_.push_back({button, {}, true, note, checked, std::nullopt});
}

void ScriptedPrompter::answerChoice(const QString& button, int chosen)
{
    script_.push_back({button, {}, true, {}, std::nullopt, chosen});
}

PromptAnswer ScriptedPrompter::take(const Prompt& prompt)
{
    asked_.push_back(prompt);
    if (script_.empty()) {
        throw PromptScriptError(QStringLiteral("no scripted answer for the prompt “%1”").arg(prompt.message));
    }
    const Answer next = script_.front();
    script_.pop_front();
    const int index = static_cast<int>(prompt.buttons.indexOf(next.button));
    if (index < 0) {
        throw PromptScriptError(QStringLiteral("the scripted answer “%1” is not a button of the prompt “%2” (%3)")
                                    .arg(next.button, prompt.message, prompt.buttons.join(QStringLiteral(", "))));
    }
    PromptAnswer answer;
    answer.button = index;
    if (prompt.kind == Prompt::Kind::text) {
        answer.text = next.keepText ? prompt.text : next.text;
    }
    if (prompt.note) {
        answer.note = next.note;
    } else if (!next.note.isEmpty()) {
        throw PromptScriptError(QStringLiteral("the prompt “%1” has no note field").arg(prompt.message));
    }
    if (prompt.check) {
        answer.checked = next.checked.value_or(prompt.check->on);
    } else if (next.checked) {
        throw PromptScriptError(QStringLiteral("the prompt “%1” has no check box").arg(prompt.message));
    }
    if (prompt.choice) {
        answer.chosen = next.chosen.value_or(prompt.choice->selected);
    } else if (next.chosen) {
        throw PromptScriptError(QStringLiteral("the prompt “%1” has no pop-up").arg(prompt.message));
    }
    return answer;
}

PromptAnswer ScriptedPrompter::ask(const Prompt& prompt)
{
    return take(prompt);
}

void ScriptedPrompter::askSheet(const Prompt& prompt, std::function<void(PromptAnswer)> done)
{
    // Taken now rather than in the callback, so answers follow the order of asking and a script
    // error is thrown to the caller.
    const PromptAnswer answer = take(prompt);
    // Queued on this object, so Qt drops the call if the prompter is destroyed first.
    QMetaObject::invokeMethod(this, [done = std::move(done), answer] { done(answer); }, Qt::QueuedConnection);
}

} // namespace tf::kit
