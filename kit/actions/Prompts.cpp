/*
 * Builds a Prompt for each kind of question, hands it to the Prompter the caller passes, and turns
 * the answer back into a bool or an optional text. The confirming button goes first in the list,
 * so index 0 means yes and any other index means no. Both text questions share one prompt builder
 * and one reading of the answer, so the blocking form and the sheet agree on what counts as
 * cancelled.
 */
#include "kit/actions/Prompts.h"

#include <QCoreApplication>

namespace tf::kit::Prompts {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("tf::kit::Prompts", text);
}

} // namespace

bool confirm(Prompter& prompter, const QString& message, const QString& informative, const QString& button)
{
    Prompt prompt;
    prompt.kind = Prompt::Kind::confirm;
    prompt.message = message;
    prompt.informative = informative;
    // The order matters: the result is true only for index 0, so Cancel at 1 or a dialog closed
    // without a button (-1) counts as no.
    prompt.buttons = {button, tr("Cancel")};
    return prompter.ask(prompt).button == 0;
}

namespace {

Prompt textPrompt(const QString& message, const QString& informative, const QString& placeholder, const QString& text)
{
    Prompt prompt;
    prompt.kind = Prompt::Kind::text;
    prompt.message = message;
    prompt.informative = informative;
    prompt.placeholder = placeholder;
    prompt.text = text;
    prompt.buttons = {tr("OK"), tr("Cancel")};
    return prompt;
}

std::optional<QString> entered(const PromptAnswer& answer)
{
    if (answer.button != 0) {
        return std::nullopt;
    }
    // Trimming comes before the empty check, so "   " gives none and "  Groceries \t" gives
    // "Groceries".
    QString trimmed = trimmedSpacesAndTabs(answer.text);
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    return trimmed;
}

} // namespace

std::optional<QString> askForText(Prompter& prompter, const QString& message, const QString& informative,
                                  const QString& placeholder, const QString& text)
{
    return entered(prompter.ask(textPrompt(message, informative, placeholder, text)));
}

void askForTextSheet(Prompter& prompter, QWidget* window, const QString& message, const QString& informative,
                     const QString& placeholder, const QString& text,
                     std::function<void(std::optional<QString>)> done)
{
    Prompt prompt = textPrompt(message, informative, placeholder, text);
    prompt.window = window;
    prompter.askSheet(prompt, [done = std::move(done)](const PromptAnswer& answer) { done(entered(answer)); });
}

void alert(Prompter& prompter, const QString& message, const QString& informative, Prompt::Style style)
{
    Prompt prompt;
    prompt.kind = Prompt::Kind::alert;
    prompt.style = style;
    prompt.message = message;
    prompt.informative = informative;
    prompt.buttons = {tr("OK")};
    prompter.ask(prompt);
}

QString trimmedSpacesAndTabs(const QString& text)
{
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blank(text[start])) {
        ++start;
    }
    // Stopping at start keeps the length from going negative: for two spaces both ends meet at 2
    // and the result is empty.
    while (end > start && blank(text[end - 1])) {
        --end;
    }
    return text.mid(start, end - start);
}

} // namespace tf::kit::Prompts
