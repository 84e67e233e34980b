#pragma once
// What the balance list and the account summary windows share: the title, the grey panels with
// the category choice, the account-set list, the heading, the grid with its totals and notices,
// and the footer buttons. Each window adds its own period fields and buttons.
#include "database/MyDBUtils.h"
#include "foundation/AppContext.h"
#include "ledgers/BalanceList.h"
#include "ledgers/BalanceWorkbook.h"
#include "ledgers/ui/LedgersModules.h"

#include <QAbstractTableModel>
#include <QString>
#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QDialog;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QTableView;

namespace korvel {

// What the grid shows of a result: its row count and the text and alignment of each cell.
struct GridSource {
    int rows = 0;
    std::function<QString(int row, int column)> cell;
    std::function<bool(int column)> leftAligned;
};

// The rows of a result as the grid shows them, texts composed per cell as they are painted.
class QueryGridModel : public QAbstractTableModel {
public:
    QueryGridModel(const QStringList& heads, QObject* parent);
    void show(GridSource source);  // an empty source: no rows
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList heads_;
    GridSource source_;
};

struct QueryWindowParts {
    QLabel* lblTitle = nullptr;
    QFrame* panTop = nullptr;
    QHBoxLayout* periodRow = nullptr;  // the window's period fields go here, before the categories
    QButtonGroup* categories = nullptr;
    QCheckBox* chkQuantities = nullptr;
    QHBoxLayout* optionRow = nullptr;  // more check boxes of the window
    QGroupBox* grpZt = nullptr;
    QListWidget* lstZt = nullptr;
    QLabel* lblHeading = nullptr;
    QTableView* grid = nullptr;
    QLabel* lblTotals = nullptr;
    QLabel* lblNoData = nullptr;
    QLabel* lblLoading = nullptr;
    QHBoxLayout* buttonRow = nullptr;  // the window's own buttons go first
    QPushButton* btnPreview = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnExit = nullptr;

    QueryGridModel* model = nullptr;

    BalanceCategory category() const;
    // Fills the account-set list (paused ones too, none chosen) and its caption with the count.
    void loadAccountSets(const Session& s, DatasetVar& registry);
    // Shows the columns whose width is above 0 at that width, hides the others.
    void setColumnWidths(int columns, const std::function<int(int column)>& width);
    // Empties the grid and shows the no-data notice: the table is loaded only by a click on a set.
    void clear();
    // Binds the clicked account set and shows it above the grid with the loading notice; false
    // when none is usable (said by the picker).
    bool selectAccountSet(const Session& s, DatasetVar& registry, int row, AccountSetContext& set);
    // After loading: the rows, or the no-data notice for a successful empty result.
    void loaded(GridSource source);
    // A failure is said as such, never shown as a month without data.
    void loadFailed(const Session& s, const QString& file, const DbError& e);
    // Opens the ledger a row drills into, when it drills into one.
    void drillDown(const Session& s, const LedgerDrillDownHook& open, const AccountSetContext& set,
                   const std::optional<LedgerDrillDown>& target, QDialog* window);
    // Previews the workbook, or exports it into a folder the user chooses (kept in folder).
    void sendWorkbook(const Session& s, bool exportToFile, const QString& fileName, const WorkbookWriter& write, QString& folder);
};

// Builds the parts into the window, with the title, the grid's heads and its hint given.
QueryWindowParts BuildQueryWindow(QDialog* window, const Session& s, const QString& title, const QStringList& heads,
                                  const QString& gridHint);

inline const QString kNoDataNotice = QStringLiteral("没有显示数据！注意：输入正确的年、月后，还须再点击账套！");

} // namespace korvel
