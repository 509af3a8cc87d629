/*
 * Asks the installed user source for the publisher and maps its three answers: none leaves the
 * caller's values alone, false clears them, true fills them.
 */
#include "DocumentPublisher.h"

namespace document {

void TDocumentPublisher::GetPublisher(int &UserID, QString &Name, bool Current) const
{
    if (!m_source)
        return;
    TUserDesc user;
    user.UserID = UserID;
    const std::optional<bool> found = m_source(user, !Current);
    if (!found)
        return;
    if (*found) {
        UserID = user.UserID;
        Name = user.FirstName + QLatin1Char(' ') + user.LastName;
    } else {
        UserID = -1;
        Name.clear();
    }
}

} // namespace document
