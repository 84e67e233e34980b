#pragma once
// What the voucher-check and period-end windows share: the ticked list of account sets beside
// their start and bookkeeping periods, the memo's font, and progress bars fed by a run.
#include "database/MyDBUtils.h"
#include "foundation/AppContext.h"

#include <QFont>
#include <QGroupBox>
#include <QList>
#include <functional>

class QListWidget;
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

// Chinese characters exactly two Latin ones wide: the memo's columns are padded by GBK bytes.
QFont RunMemoFont();

// A run's progress shown on the bar, the window kept painting.
std::function<void(const QString&, int, int)> ShowOnBar(QProgressBar* bar);

} // namespace korvel
