#pragma once
// What the document module's list, search panel, pickers and options share while the package is
// loaded: the data module, the module's forms, the console (lent) and the list loader. The
// package's factory owns it; every frame gets it through its constructor.

#include <QObject>
#include <QString>

#include <functional>

#include "DocumentForms.h"

class IConsole;

namespace document {

class TInvoiceDM;

// Opens the shared document list. A search that finds more than PageSize documents shows the
// newest PageSize at once and reads the rest when the user reaches the end of the list (or asks
// for the last row), so that opening a company's whole history takes no longer than a page.
class TDocumentListLoader
{
public:
    explicit TDocumentListLoader(TInvoiceDM &dm) : m_dm(dm) {}

    static constexpr int PageSize = 1000;

    // Runs the list statement (without its order: the list order is added) into DocumentZQ and
    // moves to the first row.
    void Open(const QString &Sql);
    // More documents than the list shows wait to be read.
    bool Cut() const { return m_cut; }
    // Reads every document of the last search, staying on the current one.
    void LoadAll();
    // The statement the list was last opened with (without order and limit).
    QString Sql() const { return m_sql; }
    // The document query now holds rows of its own (one opened document): nothing waits.
    void Release();
    // Told after each open or load: the text for the status line (empty when nothing waits).
    std::function<void(const QString &Info)> InfoChanged;

private:
    void openWith(const QString &Sql, bool All);
    TInvoiceDM &m_dm;
    QString m_sql;
    bool m_cut = false;
    bool m_loading = false;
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
