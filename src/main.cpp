// Korvel: the windowed program.
#include "app/AppContext.h"
#include "app/DialogPrompt.h"
#include "app/MyLogin.h"
#include "app/Startup.h"
#include "app/myMain.h"

#include <QApplication>
#include <QFont>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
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
