#pragma once
// Which set of field rules a document type posts with. The data module keeps the whole list of
// rules and five sets made of its leading rows; the type of the header picks one for the header
// and one for the items.

#include <QString>

namespace document {

enum class ValidationSet {
    Full, // every rule
    A,    // rules 1-28
    B,    // rules 1-29 (the partner is required)
    C,    // rules 1-24
    D,    // rules 1-15 and the partner
    E,    // rules 1-28 and the receiving warehouse
};

ValidationSet HeaderValidationSet(const QString &DocType);
ValidationSet ItemValidationSet(const QString &DocType);

// The item type letters of rebates, margins and costs: I, P or T (the first letter decides).
bool ValidItemTypeLetter(const QString &Value);

} // namespace document
