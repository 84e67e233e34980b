/*
 * Builds the account-set picker shared by run windows, plus a run's output area. Three lists sit
 * side by side, one row per registry record: a check-list of set names and two grey, unfocusable
 * lists of start and bookkeeping periods. Selecting a row in any list selects the same row in the
 * others. reload() refills all three from registry_ and keeps ticks by set id, and ticked() maps
 * checked rows back to ids. AddRunOutput and ShowOnBar give a run its memo and progress bars.
 */
#include "vouchers/ui/AccountSetRunPanel.h"

#include "widgets/AccountSetPickerUi.h"

#include <QApplication>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel {

namespace {

// The period lists only mirror the set list. Without focus, the keyboard stays in the set list,
// and their current row follows through selectRow.
QListWidget* GreyList(QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setFocusPolicy(Qt::NoFocus);
    list->setStyleSheet(QStringLiteral("QListWidget { background: #d4d0c8; }"));
    list->setFixedWidth(70);
    return list;
}

// Chinese characters exactly two Latin ones wide: the memo's columns are padded by GBK bytes.
QFont RunMemoFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("新宋体"), QStringLiteral("NSimSun"), QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("monospace")});
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(14);
    return font;
}

} // namespace

AccountSetRunPanel::AccountSetRunPanel(QWidget* parent)
    : QGroupBox(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    sets = new QListWidget(this);
    begins = GreyList(this);
    periods = GreyList(this);
    lists->addWidget(sets, 1);
    lists->addWidget(begins);
    lists->addWidget(periods);
    layout->addLayout(lists, 1);
    auto* picks = new QHBoxLayout;
    btnAll = new QPushButton(QStringLiteral("全选"), this);
    btnNone = new QPushButton(QStringLiteral("全不选"), this);
    picks->addWidget(btnAll);
    picks->addWidget(btnNone);
    picks->addStretch();
    layout->addLayout(picks);
    setFixedWidth(380);

    // Whichever of the three lists changes row pulls the other two to the same row, so a set's
    // name and its periods stay side by side.
    for (QListWidget* list : {sets, begins, periods})
        connect(list, &QListWidget::currentRowChanged, this, &AccountSetRunPanel::selectRow);
    connect(btnAll, &QPushButton::clicked, this, [this] { tickAll(Qt::Checked); });
    connect(btnNone, &QPushButton::clicked, this, [this] { tickAll(Qt::Unchecked); });
}

AccountSetRunPanel::~AccountSetRunPanel() { CloseQuery(registry_, true); }

void AccountSetRunPanel::reload(const Session& session)
{
    // The ticks are saved as ids before the check-list is loaded again. They are re-applied below
    // by id, so a set that moved to another row stays ticked and a set no longer listed is
    // dropped.
    const QList<qint64> before = ticked();
    begins->clear();
    periods->clear();
    ids_.clear();
    LoadAccountSetCheckList(registry_, sets, false, session);
    if (registry_) {
        // Each registry row adds one id and one entry to each period list, and ids_[i] is taken as
        // the set in row i of sets. For example, month 3 of year Y shows as "Y.3".
        for (registry_->first(); !registry_->eof(); registry_->next()) {
            ids_ << registry_->integer(QStringLiteral("id"));
            begins->addItem(QStringLiteral("%1.%2").arg(registry_->integer(QStringLiteral("beginYear")))
                                .arg(registry_->integer(QStringLiteral("beginMonth"))));
            periods->addItem(QStringLiteral("%1.%2").arg(registry_->integer(QStringLiteral("jzYear")))
                                 .arg(registry_->integer(QStringLiteral("jzMonth"))));
        }
    }
    // Both bounds are checked, so a list and ids_ of different lengths cannot be indexed past
    // either.
    for (int i = 0; i < sets->count() && i < ids_.size(); ++i)
        if (before.contains(ids_[i]))
            sets->item(i)->setCheckState(Qt::Checked);
    setTitle(QStringLiteral("选择账套( 共 ") + QString::number(sets->count()) + QStringLiteral(" 个)"));
}

QList<qint64> AccountSetRunPanel::ticked() const
{
    QList<qint64> out;
    for (int i = 0; i < sets->count() && i < ids_.size(); ++i)
        if (sets->item(i)->checkState() == Qt::Checked)
            out << ids_[i];
    return out;
}

void AccountSetRunPanel::tickAll(Qt::CheckState state)
{
    for (int i = 0; i < sets->count(); ++i)
        sets->item(i)->setCheckState(state);
}

void AccountSetRunPanel::selectRow(int row)
{
    for (QListWidget* list : {sets, begins, periods})
        if (list->currentRow() != row && row < list->count()) {
            // The blocker keeps setCurrentRow from emitting currentRowChanged again, which would
            // re-enter selectRow from each list.
            const QSignalBlocker quiet(list);
            list->setCurrentRow(row);
        }
}

RunOutput AddRunOutput(QBoxLayout* into, QWidget* parent, const QStringList& introduction, const QString& totalLabel,
                       const QString& partLabel)
{
    RunOutput run;
    run.memo = new QPlainTextEdit(parent);
    run.memo->setReadOnly(true);
    run.memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    run.memo->setFont(RunMemoFont());
    run.memo->setPlainText(introduction.join(QLatin1Char('\n')));
    into->addWidget(run.memo, 1);
    auto* bars = new QGridLayout;
    run.total = new QProgressBar(parent);
    run.part = new QProgressBar(parent);
    bars->addWidget(new QLabel(totalLabel, parent), 0, 0);
    bars->addWidget(run.total, 0, 1);
    bars->addWidget(new QLabel(partLabel, parent), 1, 0);
    bars->addWidget(run.part, 1, 1);
    into->addLayout(bars);
    return run;
}

std::function<void(const QString&, int, int)> ShowOnBar(QProgressBar* bar)
{
    return [bar](const QString&, int done, int total) {
        // A total of 0 would give the range 0..0, which QProgressBar draws as a busy indicator.
        // With qMax, the range becomes 0..1, and done 0 shows an empty bar.
        bar->setRange(0, qMax(total, 1));
        bar->setValue(done);
        // Keeps the window repainting during a long run while keyboard and mouse events stay
        // queued, so no button reacts mid-run.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

} // namespace korvel
