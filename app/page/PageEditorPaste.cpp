// A paste onto the page. The pasteboard is read on the window's thread; a
// picture is made PNG and written beside the event loop, and goes in where
// the selection is once it is on disk, as a file the engine then uploads.
// A picture that cannot be read gives way to the pasteboard's text; one
// that cannot be written puts nothing in. What comes back after the editor
// is gone is dropped; until then the saving counts as deferred work.
#include "app/page/PageEditor.h"

#include "app/page/PagePasteOffer.h"
#include "app/page/PictureSaver.h"
#include "app/shell/AppModel.h"
#include "app/shell/DeferredWork.h"
#include "core/net/DiagnosticLog.h"
#include "platform/async/WorkPool.h"

#include <QCoro/QCoroFuture>
#include <QMimeData>
#include <QtConcurrent>

namespace tf::app {

namespace {

struct SavedPicture {
    bool readable = false;
    std::optional<QUrl> file;
};

void placePicture(PageEditor& editor, const PagePasteOffer& offer, const SavedPicture& saved, const QString& uploads,
    const QDateTime& now)
{
    if (saved.file) {
        editor.insertFiles({*saved.file}, std::nullopt);
        return;
    }
    if (saved.readable) {
        DiagnosticLog::shared().record(QStringLiteral("page"),
            QStringLiteral("A pasted picture could not be written into ") + uploads, now);
        return;
    }
    const PagePaste rest = offer.withoutPicture();
    if (rest.kind == PagePaste::Case::text)
        editor.pasteText(rest.text);
    else if (rest.kind == PagePaste::Case::files)
        editor.insertFiles(rest.urls, std::nullopt);
}

QCoro::Task<void> savePasted(QPointer<PageEditor> editor, QPointer<DeferredWork> work, PagePasteOffer offer,
    PagePasteOffer::Picture picture, QString name, QDateTime now)
{
    const PictureSaver saver;
    try {
        QFuture<SavedPicture> saving = QtConcurrent::run(&workPool(), [picture = std::move(picture), name, now, saver] {
            const std::optional<QByteArray> png = PagePasteOffer::pngData(picture);
            return png ? SavedPicture{true, saver.savePicture(*png, name, now)} : SavedPicture{};
        });
        const SavedPicture saved = co_await saving;
        if (editor)
            placePicture(*editor, offer, saved, saver.uploads(), now);
    } catch (const std::exception& error) {
        DiagnosticLog::shared().record(QStringLiteral("page"), error, now);
    }
    if (work)
        work->finish();
}

} // namespace

bool PageEditor::paste(const QMimeData& data)
{
    const PagePasteOffer offer = PagePasteOffer::of(data);
    const PagePaste paste = offer.decide();
    switch (paste.kind) {
    case PagePaste::Case::files:
        insertFiles(paste.urls, std::nullopt);
        return true;
    case PagePaste::Case::text:
        pasteText(paste.text);
        return true;
    case PagePaste::Case::picture: {
        const QDateTime now = model_.clock().now();
        const QString name = PagePasteOffer::pictureName(now, QLocale(), QTimeZone::systemTimeZone());
        work_->begin();
        static_cast<void>(savePasted(QPointer<PageEditor>(this), QPointer<DeferredWork>(work_), offer,
            PagePasteOffer::picture(data), name, now));
        return true;
    }
    case PagePaste::Case::nothing:
        break;
    }
    return false;
}

} // namespace tf::app
