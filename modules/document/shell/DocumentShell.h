#pragma once
// What the document module's list, search panel, pickers and options share while the package is
// loaded: the data module, the module's forms, the console (lent) and the list loader. The
// package's factory owns it; every frame gets it through its constructor.

#include <QObject>
#include <QString>

#include <functional>

#include "DocumentForms.h"
#include "DocumentListSQL.h"

class IConsole;

namespace document {

class TInvoiceDM;

// Opens the shared document list a page at a time: a search shows its newest PageSize documents
// at once and the grid reads the next page as it is scrolled to its end (asking for the last row
// reads them all), so that opening a company's whole history takes no longer than a page.
// Sorting by a title and filtering need the whole search: LoadAll reads the rest in one go.
class TDocumentListLoader
{
public:
    explicit TDocumentListLoader(TInvoiceDM &dm);
    ~TDocumentListLoader();
    TDocumentListLoader(const TDocumentListLoader &) = delete;
    TDocumentListLoader &operator=(const TDocumentListLoader &) = delete;

    static constexpr int PageSize = 1000;

    // Runs the search into DocumentZQ (its first page) and moves to the first row.
    void Open(const DocumentSearchPlan &Plan);
    // More documents of the search wait to be read.
    bool Cut() const;
    // Reads every document of the search still waiting, staying on the current one.
    void LoadAll();
    // The document query now holds rows of its own (one opened document): nothing waits.
    void Release();
    // Told when what the status line should say changes (empty when nothing waits).
    std::function<void(const QString &Info)> InfoChanged;

private:
    QString pageSql(const DocumentSearchPlan &Plan) const;
    void tell();
    TInvoiceDM &m_dm;
    DocumentSearchPlan m_plan;
    bool m_active = false;
    bool m_loading = false;
    QString m_told;
    QMetaObject::Connection m_layout;
};

struct TDocumentShell
{
    explicit TDocumentShell(TInvoiceDM &DM);
    TInvoiceDM &dm;
    TDocumentForms Forms;
    TDocumentListLoader List;
    IConsole *Console = nullptr; // lent by the snap-in; null in tests without a console
};

} // namespace document
