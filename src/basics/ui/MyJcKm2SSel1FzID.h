#pragma once
// TfrmJcKm2S_sel1FzID: the one auxiliary account that the earlier rows of a used account land
// on when it gets a property. 确认 without a choice says so; 放弃 or closing chooses nothing.
#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

namespace korvel {

class Dataset;
class Prompt;

class TfrmJcKm2S_sel1FzID : public QDialog {
    Q_OBJECT
public:
    // choices: rows with id and mc ("select id,bh,mc,sx from fzkmGL where … order by mc").
    TfrmJcKm2S_sel1FzID(Prompt& prompt, const QString& title, const Dataset& choices, QWidget* parent = nullptr);
    std::optional<qint64> chosenId() const { return chosen_; }

    QLabel* lblTitle;
    QComboBox* cbFz;
    QPushButton* btnOk;
    QPushButton* btnCancel;

private:
    void confirm();
    Prompt& prompt_;
    std::optional<qint64> chosen_;
};

} // namespace korvel
