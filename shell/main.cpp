// The program body of the console: the packages are loaded before any window exists, then the
// locale, the splash and the console window.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <exception>

#include "Application.h"
#include "Console.h"
#include "ConsoleForm.h"
#include "ConsoleTexts.h"
#include "IntroForm.h"
#include "PackageLoader.h"
#include "Startup.h"
#include "platform/ConsoleInstance.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"

int main(int argc, char *argv[])
{
    shell::TApplication app(argc, argv);
    QApplication::setApplicationName(shell::APP_TITLE);
    // No display name: on X11 Qt would append it to every window's caption ("... — Vendrel
    // Torvane"), and the console's caption must read exactly as the modules set it.
    // "--startup-probe": quit as soon as the console window has been shown (start-up timing).
    const bool probe = QCoreApplication::arguments().contains(QStringLiteral("--startup-probe"));

    pel::IntfPtr<shell::TConsole> console(new shell::TConsole);
    try {
        shell::LoadSnapinPackages(pel::IntfPtr<IConsole>(console.get()));
    } catch (const pel::Error &e) {
        pel::ShowError(e.message());
        return 1;
    } catch (const std::exception &e) {
        pel::ShowError(QString::fromLocal8Bit(e.what()));
        return 1;
    }

    shell::SetupLocale();

    auto *splash = new shell::TIntroForm;
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->show();
    QApplication::processEvents();
    splash->repaint();

    int result = 0;
    {
        // While the window is open the updater can see that a console of this user runs.
        pel::ConsoleInstanceMark instanceMark;
        shell::TConsoleForm form(console.get());
        form.SetSplash(splash);
        if (probe)
            QTimer::singleShot(0, &form, [&form] {
                std::fputs("shown\n", stdout);
                std::fflush(stdout);
                form.close();
            });
        form.show();
        result = app.exec();
    }
    console.reset();
    shell::UnloadSnapinPackages();
    return result;
}
