#pragma once
// The partner module's data module: the partner register's datasets, their field rules and
// events, the module's settings and the operations other forms call. The work behind the
// operations lives in PartnerServices.

#include <QObject>
#include <QString>

#include "core/CustomDMUnit.h"
#include "platform/Connection.h"
#include "platform/Query.h"

#include "RegisterHttp.h"

class IConsole;

namespace partner {

struct TPartnerOptions
{
    bool CodeRequired = false;
    bool CodeNotUniqueDB = false;    // database Partner/PartnerCodeNotUnique
    bool CodeNotUniqueLocal = false; // local Partner/PartnerCodeNotUniqueLocally
    bool AddressRequired = false;
    bool ZipRequired = false;
    bool CityRequired = false;
    bool EmailRequired = false;
    bool ResponsiblePersonRequired = false;
    bool CurrentYearTraffic = true;
    QString DefPartnerType; // local

    // The card skips the uniqueness test of the tax number when either setting says so.
    bool CodeNotUnique() const { return CodeNotUniqueDB || CodeNotUniqueLocal; }
};

class TPartnerDM : public TCustomDM
{
    Q_OBJECT
public:
    // settingsFile: the local settings file (torvane.ini beside the program by default).
    explicit TPartnerDM(const QString &settingsFile = {}, QObject *parent = nullptr);
    ~TPartnerDM() override;

    pel::Query *PartnerZQ = nullptr;
    pel::Query *BankAccountZQ = nullptr;
    pel::Query *PartnerContactZQ = nullptr;
    pel::Query *PartnerAddressZQ = nullptr;
    pel::Query *PartnerCategoryPrZQ = nullptr;
    pel::Query *PartnerDetailZQ = nullptr;
    pel::Query *ZipCityFrameZQ = nullptr;

    TPartnerOptions Options;

    // The console of the module's snap-in (lent; cleared when the snap-in goes): the security
    // module behind the responsible user is reached through it.
    IConsole *Console = nullptr;

    QString SettingsFile() const { return m_settingsFile; }
    // The hosts, time-outs and proxy of the online register checks, from the local settings.
    TRegisterSettings RegisterSettings() const { return TRegisterSettings::Read(m_settingsFile); }
    // A caption of the local section "<Class>Captions"; Default when the key is missing or empty.
    QString LocalCaption(const QString &ClassName, const QString &Key, const QString &Default) const;
    bool Connected() const;

    void CreateFieldValidations() override;

    // Reads the settings (database and local) into Options.
    void LoadOptions();
    // Writes Options back where each lives.
    void SaveOptions(const TPartnerOptions &NewOptions);

    // The responsible user through the security module: the logged user (Current) or the user
    // UserID; -1 and an empty name when there is none; unchanged without the security module.
    void GetResponsiblePerson(int &UserID, QString &Name, bool Current);
    QString GetNewPartnerBarcode();
    // True when a posting of the financial ledger refers to the partner.
    bool PreceptExist(int PartnerID);
    // True when the current partner's tax number is empty or no other partner has it.
    bool TestPartnerCode();

    // Replaces PartnerZQ's text and opens it (sorted by name, on the first row).
    void RunPartnerSQL(const QString &Sql);
    // Opens the details, contacts, bank accounts and addresses of the partner (-1 for a new one).
    void OpenPartnerLists(int PartnerID);
    // Re-opens one of the three lists for a partner.
    static void ReopenFor(pel::Query &Query, int PartnerID);
    int CurrentPartnerID() const;

private:
    void PartnerZQNewRecord(pel::DataSet &ds);
    void PartnerZQBeforePost(pel::DataSet &ds);
    void PartnerZQBeforeDelete(pel::DataSet &ds);
    void PartnerDetailZQBeforePost(pel::DataSet &ds);
    void LookupZipCity(pel::DataSet &ds, bool fromZip);
    void DeclareFields();

    QString m_settingsFile;
    bool m_zipCityGuard = false;
};

} // namespace partner
