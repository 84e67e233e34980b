#pragma once
// TfrmJcKjFzHow: the two ways of adding detail accounts, as static text.
#include <QDialog>

class QTextBrowser;

namespace korvel {

class TfrmJcKjFzHow : public QDialog {
    Q_OBJECT
public:
    explicit TfrmJcKjFzHow(QWidget* parent = nullptr);
    static QString helpText();
    QTextBrowser* text;
};

} // namespace korvel
