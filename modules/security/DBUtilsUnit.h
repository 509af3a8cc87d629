#pragma once
// The administrator's database tools "DB Alati": backup and restore, the table maintenance
// statements with their report, and the server's error log.

#include <QDialog>

#include <functional>

class QPushButton;
class QPlainTextEdit;

namespace pel {
class DataGrid;
}

namespace security {

class TSecurityDM;

// The report of a maintenance statement over TableAdminZQ.
class TTableReportForm : public QDialog
{
    Q_OBJECT
public:
    explicit TTableReportForm(TSecurityDM &dm, QWidget *parent = nullptr);

    pel::DataGrid *DBG = nullptr;
    QPushButton *CloseButton = nullptr;

protected:
    // A wheel turn over the grid moves the selection one row, as the arrow keys do.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SortBy(int column);
    TSecurityDM &m_dm;
    int m_sortColumn = -1;
    bool m_descending = false;
};

// The server's error log, read only.
class TErrorLogForm : public QDialog
{
    Q_OBJECT
public:
    TErrorLogForm(const QString &path, QWidget *parent = nullptr);
    QPlainTextEdit *LogMemo = nullptr;
};

class TDBUtilsForm : public QDialog
{
    Q_OBJECT
public:
    explicit TDBUtilsForm(TSecurityDM &dm, QWidget *parent = nullptr);

    // The access rule (logged in, as an administrator), then the dialog, modally.
    static void Execute(TSecurityDM &dm, QWidget *parent = nullptr);

    void BackupButtonClick();
    void RestoreButtonClick();
    // "CHECK", "REPAIR", "ANALYZE" or "OPTIMIZE" over every table, then the report.
    void RunMaintenance(const QString &word);

    QPushButton *BackupButton = nullptr;
    QPushButton *CheckButton = nullptr;
    QPushButton *RepairButton = nullptr;
    QPushButton *AnalyzeButton = nullptr;
    QPushButton *OptimizeButton = nullptr;
    QPushButton *ErrorLogButton = nullptr;
    QPushButton *RestoreButton = nullptr;
    QPushButton *CloseButton = nullptr;

private:
    TSecurityDM &m_dm;
};

// The path of the server's error log (empty when it cannot be read here).
QString GetErrLogFile(TSecurityDM &dm);
// Shows the log, or the warning that it is not found on this machine.
void OpenErrorLogFile(TSecurityDM &dm, QWidget *owner = nullptr);

} // namespace security
