#include "books/BooksFunctions.h"
#include "widgets/EnterPressesButtons.h"
#include "widgets/QtTranslations.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Windows are driven without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    korvel::EnableBooksFunctions();
    // The windows under test behave as in the program.
    korvel::LoadQtTranslations();
    korvel::InstallEnterPressesButtons(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
