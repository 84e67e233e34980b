// Korvel: the windowed program.
#include "books/BooksFunctions.h"
#include "foundation/AppContext.h"
#include "widgets/DialogPrompt.h"
#include "frame/ui/MyLogin.h"
#include "frame/Startup.h"
#include "shell/myMain.h"

#include <QApplication>
#include <QFont>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    korvel::EnableBooksFunctions();
    QApplication::setApplicationName(korvel::kAppTitle);
    QApplication::setApplicationDisplayName(korvel::kAppTitle);
    korvel::installPrompt(std::make_unique<korvel::DialogPrompt>());
    // Printed layouts name the classic Chinese fonts; the installed CJK font stands in for them.
    for (const char* family : {"宋体", "新宋体", "SimSun", "NSimSun"})
        QFont::insertSubstitution(QString::fromUtf8(family), QStringLiteral("WenQuanYi Micro Hei"));

    if (!korvel::RunStartupChecks(QCoreApplication::applicationDirPath()))
        return 1;

    korvel::TfrmMain main;
    {
        korvel::TfrmLogin login;
        login.exec();
    }
    // Leaving the login dialog without logging in ends the program.
    if (korvel::appContext().userName.isEmpty())
        return 0;
    main.show();
    korvel::ShowNoAccountSetHint();
    return app.exec();
}
