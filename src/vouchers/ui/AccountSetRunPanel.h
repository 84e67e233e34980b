#pragma once
// What the voucher-check and period-end windows share: the ticked list of account sets beside
// their start and bookkeeping periods, the memo and progress bars of a run.
#include "database/MyDBUtils.h"
#include "foundation/AppContext.h"

#include <QGroupBox>
#include <QList>
#include <functional>

class QBoxLayout;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace korvel {

class AccountSetRunPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit AccountSetRunPanel(QWidget* parent);
    ~AccountSetRunPanel() override;

    // Reads the registry again; the sets ticked before stay ticked.
    void reload(const Session& session);
    QList<qint64> ticked() const;

    QListWidget* sets;     // check-list of the account sets
    QListWidget* begins;   // their start periods
    QListWidget* periods;  // their bookkeeping periods
    QPushButton* btnAll;
    QPushButton* btnNone;

private:
    void tickAll(Qt::CheckState state);
    void selectRow(int row);
    DatasetVar registry_;
    QList<qint64> ids_;  // in list order
};

// The memo of a run (read-only, opening with the introduction) and the two progress bars under
// it, added to the layout; the bars' labels are the window's own.
struct RunOutput {
    QPlainTextEdit* memo;
    QProgressBar* total;
    QProgressBar* part;
};
RunOutput AddRunOutput(QBoxLayout* into, QWidget* parent, const QStringList& introduction, const QString& totalLabel,
                       const QString& partLabel);

// A run's progress shown on the bar, the window kept painting.
std::function<void(const QString&, int, int)> ShowOnBar(QProgressBar* bar);

} // namespace korvel
