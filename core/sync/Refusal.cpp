/*
 * Puts a change the server declined into words for the user. The reason is the first usable text
 * in the error: message, field text, then code. The sentence is built around it, naming one
 * setting with its value when settings were sent and speaking of "a change" otherwise.
 */
#include "core/sync/Refusal.h"

#include "core/model/values/Text.h"
#include "core/net/ApiError.h"

#include <QCoreApplication>

#include <algorithm>
#include <vector>

namespace tf {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("Refusal", text);
}

// Given {"title": ["is blank"], "due": ["is late", "x"]} this returns "is late", since "due" sorts
// before "title". Only an array's first element counts; if that is no text, the next key is tried.
std::optional<QString> firstFieldText(const JSONValue& body)
{
    const std::optional<JSONValue> fields = body[QStringLiteral("fields")];
    if (!fields || !fields->isObject())
        return std::nullopt;
    std::vector<QString> keys;
    for (const auto& [key, value] : *fields->objectValue())
        keys.push_back(key);
    std::sort(keys.begin(), keys.end(), Text::plainLess);
    for (const QString& key : keys) {
        const JSONValue::Array* items = fields->objectValue()->at(key).arrayValue();
        if (items && !items->empty()) {
            if (const std::optional<QString> text = items->front().stringValue())
                return text;
        }
    }
    return std::nullopt;
}

// The one setting a sentence names when several were refused together.
QString namedKey(const std::map<QString, QString>& settings)
{
    for (const char* preferred : {"theme", "appearance", "font"}) {
        if (settings.contains(QString::fromLatin1(preferred)))
            return QString::fromLatin1(preferred);
    }
    // Needs at least one entry; message() returns before this when the map is empty.
    QString smallest = settings.begin()->first;
    for (const auto& [key, value] : settings) {
        if (Text::plainLess(key, smallest))
            smallest = key;
    }
    return smallest;
}

QString withFirstCharacterUpper(const QString& text)
{
    // The first character can span several code units, such as "e" with a combining accent, so the
    // rest is cut by its size and not at 1.
    const QString first = Text::firstCharacter(text);
    return first.toUpper() + text.mid(first.size());
}

QString settingLabel(const QString& key, const QString& value)
{
    const QString shown = key == QLatin1String("theme") ? value : withFirstCharacterUpper(value);
    return tr("the %1 \u201C%2\u201D").arg(QString(key).replace(QLatin1Char('_'), QLatin1Char(' ')), shown);
}

} // namespace

std::optional<QString> Refusal::reason(const ApiError& error)
{
    if (std::optional<QString> text = error.message())
        return text;
    if (std::optional<QString> text = firstFieldText(error.body()))
        return text;
    return error.code();
}

QString Refusal::message() const
{
    if (settings_.empty()) {
        return reason_ ? tr("The server didn't save a change: %1.").arg(*reason_)
                      : tr("The server didn't save a change.");
    }
    const QString key = namedKey(settings_);
    const QString label = settingLabel(key, settings_.at(key));
    // A prefix test, so "is not allowed for this plan" also counts.
    if (reason_ && reason_->startsWith(QLatin1String("is not allowed")))
        return tr("The server doesn't know %1, so it wasn't saved. The server may need updating.").arg(label);
    // Both values go in with one arg() call, so a "%2" inside the label is not replaced by the
    // reason.
    return reason_ ? tr("The server didn't save %1: %2.").arg(label, *reason_) : tr("The server didn't save %1.").arg(label);
}

} // namespace tf
