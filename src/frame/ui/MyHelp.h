#pragma once
// The shared help window: one per process, created on first use and kept until the program
// ends; each "操作说明" button shows its topic in it modally.
#include <QDialog>

class QPlainTextEdit;

namespace korvel {

class TfrmHelp : public QDialog {
    Q_OBJECT
public:
    explicit TfrmHelp(QWidget* parent = nullptr);

    // Clears caption and text, then shows the topic's caption and lines.
    void setTopic(int topic);

    QPlainTextEdit* memo;
};

// Shows the topic modally and returns when the user closes the window.
void ShowHelp(int topic);
// The process's help window, null before the first ShowHelp.
TfrmHelp* HelpWindow();

} // namespace korvel
