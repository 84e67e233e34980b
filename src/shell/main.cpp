// Korvel: the windowed program.
#include "books/BooksFunctions.h"
#include "foundation/AppContext.h"
#include "frame/Startup.h"
#include "frame/ui/MyLogin.h"
#include "shell/myMain.h"
#include "widgets/DialogPrompt.h"
#include "widgets/EnterPressesButtons.h"
#include "widgets/QtTranslations.h"

#include <QApplication>
#include <QFont>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    korvel::EnableBooksFunctions();
    korvel::LoadQtTranslations();
    korvel::InstallEnterPressesButtons(app);
    QApplication::setApplicationName(korvel::kAppTitle);
    QApplication::setApplicationDisplayName(korvel::kAppTitle);
    // Printed layouts name the classic Chinese fonts; the installed CJK font stands in for them.
    for (const char* family : {"宋体", "新宋体", "SimSun", "NSimSun"})
        QFont::insertSubstitution(QString::fromUtf8(family), QStringLiteral("WenQuanYi Micro Hei"));

    // The process's working context and the way to the operator: everything below gets them.
    korvel::AppContext context;
    korvel::DialogPrompt prompt;
    const korvel::Session session{context, prompt};
    if (!korvel::RunStartupChecks(session, QCoreApplication::applicationDirPath()))
        return 1;

    korvel::PickerState pickers;
    const korvel::ModuleRegistry modules = korvel::NavigationModules(pickers);
    korvel::TfrmMain main(session, modules);
    {
        korvel::TfrmLogin login(session);
        login.exec();
    }
    // Leaving the login dialog without logging in ends the program.
    if (context.userName.isEmpty())
        return 0;
    main.show();
    korvel::ShowNoAccountSetHint(session);
    return app.exec();
}
