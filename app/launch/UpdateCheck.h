#pragma once

#include "core/themes/UpdateSettings.h"
#include "platform/error/TfError.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace tf::kit {
class Prompter;
}

namespace tf::app {

// A feed that cannot be trusted or read: no offer is made from it.
class UpdateFeedError : public TfError {
public:
    using TfError::TfError;
};

// The program's update check. The feed is a small JSON object,
//   {"version": "1.4.0", "notes": "…", "signature": "<base64>"}
// whose signature is the detached Ed25519 signature, by the key compiled
// into the program, of the UTF-8 bytes "tallyforge-update\n" + version +
// "\n" + notes. A check only tells the user that a newer version exists;
// nothing is ever downloaded or run.
class UpdateCheck : public QObject {
    Q_OBJECT

public:
    struct Offer {
        QString version;
        QString notes;
        bool operator==(const Offer&) const = default;
    };

    // The text a signature covers.
    static QByteArray signedText(const QString& version, const QString& notes);
    // The feed's offer when its signature holds; throws UpdateFeedError.
    static Offer read(const QByteArray& feed, const QByteArray& publicKey);
    // Whether dotted version `offered` is newer than `running` ("1.10" > "1.9").
    static bool isNewer(const QString& offered, const QString& running);

    // None without usable settings in the table, or under TF_SNAPSHOT.
    static std::optional<UpdateSettings> settingsFor(const QVariantMap& info, const QProcessEnvironment& environment);

    UpdateCheck(UpdateSettings settings, kit::Prompter& prompter, QString running, QObject* parent = nullptr);

    // In the background: tells only of a newer version; failures are logged.
    QCoro::Task<void> checkInBackground();
    // Asked for: tells the outcome whatever it is.
    QCoro::Task<void> checkOnRequest();

private:
    QCoro::Task<std::optional<Offer>> fetch();
    void tellOffer(const Offer& offer);
    void tell(const QString& message, const QString& informative);

    UpdateSettings settings_;
    kit::Prompter& prompter_;
    QString running_;
};

} // namespace tf::app
