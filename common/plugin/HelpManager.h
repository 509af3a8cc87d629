#pragma once
// The application's help system as the help module sees it. The console owns the help manager
// and registers every snap-in object that answers both IHelpViewer and IHelper as a viewer.

#include <QString>
#include <QStringList>

#include "plugin/Interface.h"

class QWidget;

// The console's help manager, handed to the help module through IHelper::SetHelpManager.
class IHelpManager : public virtual IInterface
{
public:
    static constexpr TGUID IID = TGUID::fromString("{D1B1E5F7-6C2A-4E8B-9A53-2F4C7D0E6B19}");

    // The window help is shown for (lent).
    virtual QWidget *GetHandle() = 0;
    // The help file the application names; may be empty.
    virtual QString GetHelpFile() = 0;
    // A viewer tells the manager that it goes away; the manager forgets that viewer number.
    virtual void ViewerShutDown(int ViewerID) = 0;
};

// A help viewer (table of contents, keywords and context numbers).
class IHelpViewer : public virtual IInterface
{
public:
    static constexpr TGUID IID = TGUID::fromString("{8A3E9C40-17D5-4B6F-A2C8-5E91B0D4F736}");

    // The viewer's name as the help system lists it.
    virtual QString GetViewerName() = 0;
    // How many topics match the keyword (0: not understood).
    virtual int UnderstandsKeyword(const QString &HelpString) = 0;
    // The titles of the topics matching the keyword.
    virtual QStringList GetHelpStrings(const QString &HelpString) = 0;
    // Whether ShowTableOfContents works.
    virtual bool CanShowTableOfContents() = 0;
    // Shows the table of contents (F1 without context, "Sadržaj").
    virtual void ShowTableOfContents() = 0;
    // Shows the topic of a keyword.
    virtual void ShowHelp(const QString &HelpString) = 0;
    // Whether the viewer knows the context number.
    virtual bool UnderstandsContext(int ContextID, const QString &HelpFileName) = 0;
    // Shows the topic of a context number.
    virtual void DisplayHelpByContext(int ContextID, const QString &HelpFileName) = 0;
    // The number the help manager gave this viewer when it registered it.
    virtual void NotifyID(int ViewerID) = 0;
    // The help system goes away: drop the manager.
    virtual void ShutDown() = 0;
};
