/*
 * Builds the main window: a large bold centred title above a label naming the data folder.
 * Stretches above and below keep both in the middle of an 800 by 560 window.
 */
#include "app/myMain.h"

#include "app/AppContext.h"

#include <QLabel>
#include <QVBoxLayout>

namespace korvel {

TfrmMain::TfrmMain(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(kAppTitle);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* title = new QLabel(kAppTitle, central);
    QFont f = title->font();
    f.setPointSize(20);
    f.setBold(true);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);
    // The data folder is read from appContext() once, here.
    lblDataRoot_ = new QLabel(QStringLiteral("数据文件夹：") + appContext().dataRoot, central);
    lblDataRoot_->setAlignment(Qt::AlignCenter);
    layout->addStretch();
    layout->addWidget(title);
    layout->addWidget(lblDataRoot_);
    layout->addStretch();
    setCentralWidget(central);
    resize(800, 560);
}

} // namespace korvel
