/*
 * Fetches an update feed, checks its signature and tells the user of a newer version. Both kinds
 * of check go through fetch, which limits the size and hands the bytes to read; only a version and
 * notes that pass the signature check become an Offer, and isNewer then decides whether it is
 * worth telling. A check in the background shows nothing but an offer and logs failures, while one
 * on request also answers when there is nothing new or the check failed.
 */
#include "app/launch/UpdateCheck.h"

#include "core/net/UserFacingError.h"
#include "kit/actions/Prompter.h"

#include <QCoro/QCoroNetworkReply>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QStringList>

#include <sodium.h>

namespace tf::app {

namespace {

// A feed is a few lines of text; anything longer is refused unread.
constexpr qint64 feedLimit = 64 * 1024;

// A reply refused from inside one of its own signals ends the check there:
// it and its manager go once that signal is over.
struct LaterDeleter {
    void operator()(QObject* object) const { object->deleteLater(); }
};

// A part that is no number becomes -1, which read takes as the mark of a bad version: "1..2" gives
// 1, -1, 2.
QList<int> parts(const QString& version)
{
    QList<int> numbers;
    for (const QString& part : version.split(QLatin1Char('.'))) {
        bool ok = false;
        const int n = part.toInt(&ok);
        numbers.push_back(ok ? n : -1);
    }
    return numbers;
}

} // namespace

// Has to produce the very bytes that were signed: version "1.2" with notes "Fixes" gives three
// lines, tallyforge-update, 1.2 and Fixes. Changing the layout makes every feed signed so far
// fail.
QByteArray UpdateCheck::signedText(const QString& version, const QString& notes)
{
    return QByteArrayLiteral("tallyforge-update\n") + version.toUtf8() + '\n' + notes.toUtf8();
}

UpdateCheck::Offer UpdateCheck::read(const QByteArray& feed, const QByteArray& publicKey)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(feed, &error);
    if (!document.isObject()) {
        throw UpdateFeedError(QStringLiteral("The update feed is no JSON object."));
    }
    const QJsonObject object = document.object();
    const QString version = object.value(QStringLiteral("version")).toString();
    const QString notes = object.value(QStringLiteral("notes")).toString();
    // A character that is not base64 gives an empty array, which fails the length check below just
    // as a missing signature does.
    const QByteArray signature = QByteArray::fromBase64(object.value(QStringLiteral("signature")).toString().toLatin1(),
        QByteArray::AbortOnBase64DecodingErrors);
    if (version.isEmpty() || parts(version).contains(-1)) {
        throw UpdateFeedError(QStringLiteral("The update feed names no version."));
    }
    // Lengths are checked first because the verifying call takes bare pointers and reads a fixed
    // number of bytes, 64 for the signature and 32 for the key.
    if (signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES) {
        throw UpdateFeedError(QStringLiteral("The update feed is not signed."));
    }
    // May be called repeatedly; only a negative result is a failure, while 1 means the library was
    // set up before.
    if (sodium_init() < 0) {
        throw UpdateFeedError(QStringLiteral("The signature cannot be checked here."));
    }
    const QByteArray text = signedText(version, notes);
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
            reinterpret_cast<const unsigned char*>(text.constData()), std::size_t(text.size()),
            reinterpret_cast<const unsigned char*>(publicKey.constData())) != 0) {
        throw UpdateFeedError(QStringLiteral("The update feed's signature does not hold."));
    }
    return {version, notes};
}

bool UpdateCheck::isNewer(const QString& offered, const QString& running)
{
    const QList<int> a = parts(offered);
    const QList<int> b = parts(running);
    // The shorter version is filled up with zeros, so 1.2 and 1.2.0 are equal. Parts compare as
    // numbers: 1.10 is newer than 1.9, because 10 beats 9 at the second part.
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const int x = a.value(i, 0);
        const int y = b.value(i, 0);
        if (x != y) {
            return x > y;
        }
    }
    return false;
}

std::optional<UpdateSettings> UpdateCheck::settingsFor(const QVariantMap& info, const QProcessEnvironment& environment)
{
    // Being set is enough, even to an empty value.
    if (environment.contains(QStringLiteral("TF_SNAPSHOT"))) {
        return std::nullopt;
    }
    return UpdateSettings::from(info);
}

UpdateCheck::UpdateCheck(UpdateSettings settings, kit::Prompter& prompter, QString running, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), prompter_(prompter), running_(std::move(running))
{
}

QCoro::Task<std::optional<UpdateCheck::Offer>> UpdateCheck::fetch()
{
    const std::unique_ptr<QNetworkAccessManager, LaterDeleter> network(new QNetworkAccessManager);
    QNetworkRequest request(settings_.feed);
    request.setTransferTimeout(30000);
    const std::unique_ptr<QNetworkReply, LaterDeleter> reply(network->get(request));
    // Past the limit the reply ends at once: a length that says so, or
    // more bytes than that in the reply's buffer, which holds no more.
    reply->setReadBufferSize(feedLimit + 1);
    bool tooLong = false;
    QNetworkReply* const watched = reply.get();
    // A missing length reads as 0 and passes, so the bytes that arrive are counted as well: 65536
    // are still taken, 65537 are refused. abort can emit signals at once, so tooLong is set before
    // it to keep the lambda from aborting a second time.
    const auto refuseTooLong = [watched, &tooLong] {
        const bool claimed = watched->header(QNetworkRequest::ContentLengthHeader).toLongLong() > feedLimit;
        if (!tooLong && (claimed || watched->bytesAvailable() > feedLimit)) {
            tooLong = true;
            watched->abort();
        }
    };
    QObject::connect(watched, &QNetworkReply::metaDataChanged, watched, refuseTooLong);
    QObject::connect(watched, &QNetworkReply::readyRead, watched, refuseTooLong);
    if (!watched->isFinished()) {
        co_await qCoro(watched).waitForFinished();
    }
    // Asked before the reply's error, because aborting sets one too and its general text would
    // hide the real reason.
    if (tooLong) {
        throw UpdateFeedError(QStringLiteral("The update feed is too long."));
    }
    if (reply->error() != QNetworkReply::NoError) {
        throw UpdateFeedError(QStringLiteral("The update feed could not be read: ") + reply->errorString());
    }
    const Offer offer = read(reply->readAll(), settings_.publicKey);
    co_return isNewer(offer.version, running_) ? std::optional(offer) : std::nullopt;
}

QCoro::Task<void> UpdateCheck::checkInBackground()
{
    QPointer<UpdateCheck> self(this);
    try {
        const std::optional<Offer> offer = co_await fetch();
        if (self && offer) {
            tellOffer(*offer);
        }
    } catch (const TfError& error) {
        qInfo("update check: %s", error.what());
    }
}

QCoro::Task<void> UpdateCheck::checkOnRequest()
{
    QPointer<UpdateCheck> self(this);
    std::optional<Offer> offer;
    // Kept until after the try block, so that all three outcomes are told in one place.
    std::exception_ptr failure;
    try {
        offer = co_await fetch();
    } catch (const TfError&) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        tell(tr("Tallyforge couldn't check for updates"), UserFacingError::words(failure));
    } else if (offer) {
        tellOffer(*offer);
    } else {
        tell(tr("You're up to date"), tr("Tallyforge %1 is the newest version.").arg(running_));
    }
}

void UpdateCheck::tellOffer(const Offer& offer)
{
    QString informative = tr("You have version %1.").arg(running_);
    if (!offer.notes.isEmpty()) {
        informative += QStringLiteral("\n\n") + offer.notes;
    }
    tell(tr("Tallyforge %1 is available").arg(offer.version), informative);
}

void UpdateCheck::tell(const QString& message, const QString& informative)
{
    kit::Prompt prompt;
    prompt.message = message;
    prompt.informative = informative;
    prompt.buttons = {tr("OK")};
    // There is only OK to press, so the answer is ignored.
    prompter_.askSheet(prompt, [](const kit::PromptAnswer&) {});
}

} // namespace tf::app
