#pragma once
// What the two quick-pick dialogs share: the input line that filters the list as the user
// types, the grid over the filtered rows, the keys that move between them, the buttons and the
// help text. TfrmSelectKm2 and TfrmSelect2 say what list they show and what a pick remembers.
#include "foundation/AppContext.h"
#include "basics/QuickPick.h"

#include "database/MyDBUtils.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace korvel {

class PickDialog : public QDialog {
    Q_OBJECT
public:
    ~PickDialog() override;

    bool picked = false;  // result flag: set on confirmation, cleared by the caller before showing

    // The list's rows; after a confirmed pick positioned on the chosen row. May be null when
    // the list could not be read.
    Dataset* dataset() const { return ds_.get(); }
    // Grid rows (0-based): the first visible one and the current one (-1 when none).
    int topRow() const;
    int currentRow() const;
    int visibleRowCount() const;
    bool helpShown() const;

    QLineEdit* edtInput;
    QLabel* lblInput;
    QTableView* grid;
    QLabel* lblHelp;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnAdd;
    QPushButton* btnHelp;

protected:
    PickDialog(const Session& session, PickerState& pickers, QWidget* parent, const QString& addCaption, const QString& helpText);
    PickListModel* model() const { return model_; }

    // Puts new rows and columns in the grid; the search runs over the given columns.
    void setList(DatasetVar rows, const std::vector<PickColumn>& columns, const QStringList& searched);
    void dropList();
    // Filters by the input text; the first row becomes current.
    void applyFilter();
    // The rows shown before when they still exist, else the first.
    void showRows(int top, int current);
    // Focus in the input with its text selected and plain (Latin) typing.
    void focusInput();
    void toggleHelp();
    void showHelpInRed();

    // The grid column the cursor enters on and the one from which Left returns to the input.
    virtual int entryColumn() const = 0;
    virtual int firstColumn() const = 0;
    // What a confirmed pick of a row of the list remembers for the next showing.
    virtual void remember(int datasetRow) = 0;
    virtual void addClicked() = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;

    DatasetVar ds_;

private:
    void confirm();
    void cancelPick();
    void enterGrid();
    PickListModel* model_;
    PickFilter filter_;
    int helpDelta_ = 0;

protected:
    Session session_;
    PickerState& pickers_;
};

} // namespace korvel
