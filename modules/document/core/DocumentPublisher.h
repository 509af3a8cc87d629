#pragma once
// The user who issues a document: asked of the security module (the logged-in user, or a user
// by id). Without the security module the caller's values stay as they were.

#include <QString>

#include <functional>
#include <optional>

#include "plugin/SecurityIntf.h"

namespace document {

class TDocumentPublisher
{
public:
    // Reads a user (ById: by User.UserID, else the logged-in user): true found, false none;
    // no answer (std::nullopt), like an empty source, when the security module is not loaded.
    using UserSource = std::function<std::optional<bool>(TUserDesc &User, bool ById)>;

    void SetSource(UserSource Source) { m_source = std::move(Source); }
    bool HasSource() const { return static_cast<bool>(m_source); }

    // Current: the logged-in user, else the user with UserID. On success UserID and Name ("first
    // last"); when the security module answers no, -1 and empty; without it, both unchanged.
    void GetPublisher(int &UserID, QString &Name, bool Current) const;

private:
    UserSource m_source;
};

} // namespace document
