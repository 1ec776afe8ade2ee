#pragma once

#include <QString>

#include <array>
#include <optional>

namespace tf {

// The two kinds of agent the add row offers, with the texts that explain them.
class AddAgentKind {
public:
    enum Case { actsAsYou, agent };

    // An outside assistant's page where an app acting as the user is added.
    struct Vendor {
        QString title;
        QString url;
        QString hint;

        bool operator==(const Vendor&) const = default;
    };

    constexpr AddAgentKind(Case c) : case_(c) {}
    constexpr operator Case() const { return case_; }

    static const std::array<AddAgentKind, 2>& allCases();
    QString rawValue() const;
    static std::optional<AddAgentKind> fromRawValue(const QString& raw);
    QString title() const;
    QString detail() const;

    static const QString& actsAsYouSteps();
    static const QString& nameHint();
    static const QString& setupPrompt();
    static const QString& setupNote();
    static const QString& cantSignIn();
    static const QString& cantSignInNote();
    // Claude's, then ChatGPT's.
    static const std::array<Vendor, 2>& vendors();

    friend constexpr bool operator==(AddAgentKind a, AddAgentKind b) { return a.case_ == b.case_; }

private:
    Case case_;
};

} // namespace tf
