#pragma once

#include "app/page/PageEditor.h"
#include "app/page/PageFileChooser.h"
#include "app/page/PageWriter.h"
#include "app/shell/DeferredWork.h"
#include "kit/text/TextStorage.h"

#include <memory>

namespace tf::app {

// The tests' side of the page editor: their own writer and counter of
// deferred work, and the state a save and a refresh leave behind.
class PageEditorTesting {
public:
    static void setWriter(PageEditor& editor, std::shared_ptr<PageWriter> writer) { editor.writer_ = std::move(writer); }
    static void setDeferredWork(PageEditor& editor, DeferredWork& work) { editor.work_ = &work; }

    static bool dirty(const PageEditor& editor) { return editor.dirty_; }
    static int saving(const PageEditor& editor) { return editor.saving_; }
    static bool saveArmed(const PageEditor& editor) { return editor.saveTask_ != nullptr; }
    static const std::optional<PageEditor::ParagraphInfo>& trailing(const PageEditor& editor) { return editor.trailing_; }
    static const QSet<QString>& drawnIDs(const PageEditor& editor) { return editor.drawnIDs_; }
    static bool hasSession(const PageEditor& editor) { return editor.session_ != nullptr; }
    static const std::shared_ptr<PageSession>& session(const PageEditor& editor) { return editor.session_; }
    static QString signature(const PageEditor& editor, const kit::AttributedText& text) { return editor.signature(text); }
    static bool refreshWaits(const PageEditor& editor) { return editor.refreshAfterComposing_; }
    // Whether the last refresh knows the text to show the rows it rendered:
    // not after a landing taken as drawn without a render.
    static bool knowsShownRows(const PageEditor& editor)
    {
        return editor.shownRows_ && editor.shownRows_->textRevision == editor.textRevision_;
    }
    // How often the whole text was set anew rather than written where it differs.
    static int wholeRewrites(const PageEditor& editor) { return editor.textReplaces_; }

    // What the cards are drawn from.
    static void setSelectedBlock(PageEditor& editor, std::optional<QString> block) { editor.selectedBlock_ = std::move(block); }
    static void setHoveredBlock(PageEditor& editor, std::optional<QString> block) { editor.hoveredBlock_ = std::move(block); }
    static void setFileCache(PageEditor& editor, std::shared_ptr<FileCache> files) { editor.files_ = std::move(files); }
    static void setLinkPreviews(PageEditor& editor, std::shared_ptr<LinkPreviews> previews)
    {
        editor.previews_ = std::move(previews);
    }
    static kit::TextStorage& leftoverStorage(PageEditor& editor) { return *editor.leftoverStorage_; }
    // The page's lines read afresh, past the ones the editor keeps.
    static std::vector<PageEditor::Paragraph> freshLines(const PageEditor& editor)
    {
        return PageEditor::linesOf(*editor.storage_);
    }
    // The key model's lines read afresh, past the ones the editor keeps.
    static PageKeys::Lines freshKeyLines(PageEditor& editor)
    {
        return editor.readKeyLines(editor.paragraphs(nullptr, true), editor.storage_->text());
    }
    static void setPicture(PageEditor& editor, const QString& key, QImage picture) { editor.pictures_[key] = std::move(picture); }
    static void setVideoLength(PageEditor& editor, const QString& key, QString length)
    {
        editor.videoLengths_[key] = std::move(length);
    }
    static void setPlayingVideo(PageEditor& editor, std::optional<QString> key) { editor.playingVideo_ = std::move(key); }
    static const std::map<QString, PageDraft>& drafts(const PageEditor& editor) { return editor.drafts_; }
    static const std::map<QString, PageDraft>& deleted(const PageEditor& editor) { return editor.deleted_; }
    // The slash menu's file chooser.
    static void setFileChooser(PageEditor& editor, std::shared_ptr<PageFileChooser> chooser)
    {
        editor.fileChooser_ = std::move(chooser);
    }
    static void setTrailing(PageEditor& editor, std::optional<PageEditor::ParagraphInfo> info, std::optional<QString> after)
    {
        editor.trailing_ = std::move(info);
        editor.trailingAfter_ = std::move(after);
    }
};

} // namespace tf::app
