#pragma once

#include "core/accounts/InviteTokens.h"
#include "core/model/values/InviteSuggestion.h"

#include <QFont>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

namespace tf::kit {
class TokenEdit;
}

namespace tf::app {

// The invite sheet's "To:" field: the chosen invitees as chips and the
// text typed after them, kept in step with two values of its owner. The
// owner pushes them in with update() after every change; the field reports
// the user's changes back through the setters. What it last exchanged with
// the owner is `reported`: a push that repeats it leaves the field, its
// caret and its typed text alone, and the field's own change signals while
// it writes (`applying`) report nothing.
class TokenField : public QWidget {
    Q_OBJECT

public:
    using Token = InviteTokens::Token;

    // The owner's two values.
    struct Bindings {
        std::function<QList<Token>()> tokens;
        std::function<void(QList<Token>)> setTokens;
        std::function<QString()> typed;
        std::function<void(QString)> setTyped;
    };

    TokenField(Bindings bindings, QWidget* parent = nullptr);

    // The push: rewrites the field only when the owner's tokens differ from
    // those last reported.
    void update(QList<InviteSuggestion> suggestions);

    // The next push rewrites the field whatever it last reported.
    void forgetReported() { stale_ = true; }

    kit::TokenEdit* edit() const { return edit_; }
    const QList<Token>& reported() const { return reported_; }

    // An address as typed; a person's or an agent's name.
    static QString displayString(const Token& token);
    // A person reads "Name <address>", which reads back as the person.
    static QString editingString(const Token& token);

    // The height of these strings as chips at this width, rounded up, at
    // least 22; the application font when none is given.
    static int measureHeight(const QStringList& strings, const std::optional<QFont>& font, int width);
    // Computed once per process.
    static int oneLineHeight();
    static int baselineOffset();
    // 300 wide when no width is given; as high as the tokens and typed text.
    QSize sizeFor(std::optional<int> width) const;
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static QVariant box(const Token& token);
    void textChanged();
    void pullTokens(int count, bool ending);
    void fitHeight();

    Bindings bindings_;
    QList<InviteSuggestion> suggestions_;
    QList<Token> reported_;
    bool applying_ = false;
    bool stale_ = false;
    bool focused_ = false;
    kit::TokenEdit* edit_;
};

} // namespace tf::app
