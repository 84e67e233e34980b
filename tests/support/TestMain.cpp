#include "books/BooksFunctions.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Windows are driven without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    korvel::EnableBooksFunctions();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
