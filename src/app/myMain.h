#pragma once
// The main window: stays open while the program runs.
#include <QMainWindow>

class QLabel;

namespace korvel {

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);

private:
    QLabel* lblDataRoot_;
};

} // namespace korvel
