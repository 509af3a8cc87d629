// File transport, imports, printing and the service objects of the document form.

#include "DocumentDetailForm.h"

namespace document {

void TDocumentDetailForm::PrintDocument() {}

void TDocumentDetailForm::SetupTransportActions() {}

} // namespace document
