/*
 * Starts the updater: sets up Qt with Serbian in Latin script as default locale, then shows the
 * main window for its own folder.
 */
#include <QApplication>
#include <QLocale>

#include "MainForm.h"
#include "UpdaterSettings.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("torvaneupd"));
    QLocale::setDefault(QLocale(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia));
    TMainForm form(TMainForm::OffersPublishing(QApplication::arguments()), upd::ProgramFolder());
    form.show();
    return app.exec();
}
