/*
 * Turns a text and an optional list name into a to-do in the running model and a sentence for the
 * user. perform() checks the text, then the session, lets targetList() pick a list, selects it and
 * adds the item there.
 */
#include "app/capture/AddToDoIntent.h"

#include "app/shell/AppModel.h"
#include "app/shell/Selection.h"
#include "core/model/values/Text.h"
#include "core/present/QuickAdd.h"
#include "core/store/Store.h"
#include "platform/error/TfError.h"

#include <QCollator>
#include <QCoreApplication>
#include <QUuid>

#include <vector>

namespace tf::app {
namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("AddToDoIntent", text);
}

// Unreadable lists count as none: the current selection takes the to-do.
std::vector<ListRecord> storedLists(const Store& store)
{
    try {
        return store.lists();
    } catch (const TfError& error) {
        qWarning("add-todo: the lists could not be read: %s", error.what());
        return {};
    }
}

} // namespace

AddToDoIntent::AddToDoIntent(QString text, std::optional<QString> list) : text_(std::move(text)), list_(std::move(list))
{
}

QString AddToDoIntent::perform(AppModel* model) const
{
    // Checked before the model, so blank text gets this answer even when nobody is signed in.
    const QString trimmed = Text::trimmed(text_);
    if (trimmed.isEmpty()) {
        return tr("Nothing to add.");
    }
    if (!model) {
        return tr("Sign in to Tallyforge first.");
    }
    // addItem() is given no list, so the selection must be moved first. It stays on the chosen
    // list afterwards.
    if (const std::optional<QString> listID = targetList(*model)) {
        model->setSelection(Selection::list(*listID));
    }
    model->addItem(trimmed, QuickAdd::Dates::read(), false, std::nullopt);
    const QString title = QuickAdd::parse(trimmed, model->clock().now(), model->timeZone(), true, true).title;
    return tr("Added \u201C%1\u201D.").arg(title);
}

// The name as given, untrimmed, in sidebar order; else the first inbox.
std::optional<QString> AddToDoIntent::targetList(AppModel& model) const
{
    const std::vector<ListRecord> lists = storedLists(model.store());
    if (list_) {
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        for (const ListRecord& list : lists) {
            // The first match wins: with "HOME" above "Home", the name "home" gives the upper one.
            if (collator.compare(list.title, *list_) == 0) {
                return list.id;
            }
        }
    }
    // Also reached when a name was given but matched nothing.
    for (const ListRecord& list : lists) {
        if (list.isInbox) {
            return list.id;
        }
    }
    return std::nullopt;
}

NotificationRequest AddToDoIntent::notification(const QString& reply, const QDateTime& now)
{
    NotificationRequest request;
    // A fresh identifier for every reply keeps two quick additions apart.
    request.identifier = QStringLiteral("add-todo-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    request.title = reply;
    request.fireAt = now;
    request.sound = false;
    return request;
}

} // namespace tf::app
