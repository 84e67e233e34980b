/*
 * Edits the list of summary phrases in a grid. PhraseGridModel shows the dataset filled by
 * ReadSummaryPhrases in the columns mc, py and wb, and writes cell edits through
 * UpdateSummaryPhrase. 增加 appends a record to the dataset's edit buffer and shows it as an extra
 * grid row at the current position. 保存 stores that record with SaveNewSummaryPhrase and rereads
 * the list, while 放弃 or closing the dialog drops it. While a row is being inserted only that row
 * is editable, and add, delete and refresh are disabled. commitEditor runs first in most actions,
 * so an open cell editor's text is written before the action.
 */
#include "basics/ui/MyQtZy.h"

#include "foundation/Prompt.h"
#include "basics/SummaryPhrases.h"

#include <QAbstractItemDelegate>
#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace korvel {

// The phrases of the dataset, with the row being inserted (held in the dataset's edit buffer
// until it is saved) shown at the place it was inserted.
class PhraseGridModel : public QAbstractTableModel {
public:
    // The grid's column number indexes this array directly, which gives the field each column
    // shows and edits.
    static inline const char* const kFields[] = {"mc", "py", "wb"};

    PhraseGridModel(const Session& session, QObject* parent)
        : QAbstractTableModel(parent), session_(session)
    {
    }

    // Resetting the model forgets any inserted row; passing nullptr leaves the grid with no rows.
    void setDataset(Dataset* ds)
    {
        beginResetModel();
        ds_ = ds;
        insertAt_ = -1;
        endResetModel();
    }
    int insertRow() const { return insertAt_; }
    void beginInsertAt(int row)
    {
        // The row is clamped to 0..recordCount, so a position past the end puts the new row at the
        // bottom. ds_ must be set, because append is called on it.
        row = std::clamp(row, 0, ds_ ? ds_->recordCount() : 0);
        beginInsertRows(QModelIndex(), row, row);
        ds_->append();
        insertAt_ = row;
        endInsertRows();
    }
    // The dataset's edit buffer is cancelled and the extra grid row removed; this does nothing
    // when no row is being inserted.
    void dropInsert()
    {
        if (insertAt_ < 0)
            return;
        beginRemoveRows(QModelIndex(), insertAt_, insertAt_);
        ds_->cancel();
        insertAt_ = -1;
        endRemoveRows();
    }
    // The dataset row of a grid row; -1 for the row being inserted.
    int datasetRow(int row) const
    {
        // For example, with insertAt_ = 2, grid rows 0 and 1 map to dataset rows 0 and 1, grid row
        // 2 maps to -1, and grid row 3 maps to dataset row 2.
        if (insertAt_ < 0 || row < insertAt_)
            return row;
        return row == insertAt_ ? -1 : row - 1;
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        if (parent.isValid() || !ds_)
            return 0;
        // While a row is being inserted, the grid has one more row than the dataset.
        return ds_->recordCount() + (insertAt_ >= 0 ? 1 : 0);
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : 3; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || !ds_ || (role != Qt::DisplayRole && role != Qt::EditRole))
            return QVariant();
        const QString field = QString::fromLatin1(kFields[index.column()]);
        const int r = datasetRow(index.row());
        if (r < 0)
            return ds_->value(field).toString();  // the edit buffer
        return ds_->valueAt(r, ds_->fieldIndex(field)).toString();
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid() || !ds_ || role != Qt::EditRole)
            return false;
        // A row of -1 reaches UpdateSummaryPhrase for the inserted row. If the update fails, false
        // is returned and no change is signalled.
        if (!UpdateSummaryPhrase(session_, *ds_, datasetRow(index.row()), QString::fromLatin1(kFields[index.column()]),
                                 value.toString()))
            return false;
        Q_EMIT dataChanged(index, index);
        return true;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const QString titles[] = {QStringLiteral("摘要短语"), QStringLiteral("拼音码"), QStringLiteral("五笔码")};
        if (orientation != Qt::Horizontal || section < 0 || section > 2)
            return QVariant();
        if (role == Qt::DisplayRole)
            return titles[section];
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignCenter);
        return QVariant();
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        // While a row is being inserted only that row takes typing.
        const bool editable = insertAt_ < 0 || index.row() == insertAt_;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | (editable ? Qt::ItemIsEditable : Qt::NoItemFlags);
    }

private:
    Session session_;
    Dataset* ds_ = nullptr;
    int insertAt_ = -1;
};

TfrmQtZy::TfrmQtZy(const Session& session, QWidget* parent)
    : QDialog(parent), session_(session)
{
    setWindowTitle(QStringLiteral("摘要维护"));
    resize(420, 520);
    auto* layout = new QVBoxLayout(this);
    grid = new QTableView(this);
    model_ = new PhraseGridModel(session_, this);
    grid->setModel(model_);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(30);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    layout->addWidget(grid, 1);

    auto* buttons = new QHBoxLayout;
    btnAdd = new QPushButton(QStringLiteral("增加"), this);
    btnDelete = new QPushButton(QStringLiteral("删除"), this);
    btnRefresh = new QPushButton(QStringLiteral("更新拼音码/五笔码"), this);
    btnRefresh->setToolTip(QStringLiteral("只有拼音码或五笔码为空的行才会被更新"));
    btnSave = new QPushButton(QStringLiteral("保存"), this);
    btnCancel = new QPushButton(QStringLiteral("放弃"), this);
    for (QPushButton* b : {btnAdd, btnDelete, btnRefresh, btnSave, btnCancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    connect(btnAdd, &QPushButton::clicked, this, &TfrmQtZy::add);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmQtZy::remove);
    connect(btnRefresh, &QPushButton::clicked, this, &TfrmQtZy::refreshCodes);
    connect(btnSave, &QPushButton::clicked, this, &TfrmQtZy::save);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmQtZy::cancelInsert);

    // Id 0 matches no phrase, so the first row becomes current.
    reload(0);
}

TfrmQtZy::~TfrmQtZy()
{
    // The grid and its editor outlive ds_: they must not reach it while being torn down.
    model_->setDataset(nullptr);
}

bool TfrmQtZy::inserting() const { return model_->insertRow() >= 0; }

void TfrmQtZy::reload(qint64 currentId)
{
    // The model is detached before ReadSummaryPhrases works on ds_, so the grid does not read the
    // dataset while it is being read again.
    model_->setDataset(nullptr);
    if (!ReadSummaryPhrases(ds_))
        ShowMessage(session_.prompt, QStringLiteral("不能打开摘要库。"));
    model_->setDataset(ds_.get());
    grid->setColumnWidth(0, 200);
    grid->setColumnWidth(1, 55);
    grid->setColumnWidth(2, 55);
    int row = 0;
    // The row whose id equals currentId becomes current; if several match, the last one wins, and
    // with no match the first row is used.
    if (ds_ && currentId > 0) {
        const int idField = ds_->fieldIndex(QStringLiteral("id"));
        for (int r = 0; r < ds_->recordCount(); ++r)
            if (ds_->valueAt(r, idField).toLongLong() == currentId)
                row = r;
    }
    if (model_->rowCount() > 0)
        grid->setCurrentIndex(model_->index(row, 0));
    // Reading again always ends insert mode.
    setInserting(false);
}

void TfrmQtZy::setInserting(bool on)
{
    // Without a dataset the add, delete and refresh buttons stay off; save and cancel follow only
    // the insert state.
    btnAdd->setEnabled(!on && ds_);
    btnDelete->setEnabled(!on && ds_);
    btnRefresh->setEnabled(!on && ds_);
    btnSave->setEnabled(on);
    btnCancel->setEnabled(on);
}

void TfrmQtZy::commitEditor()
{
    // A cell still being typed into belongs to what is saved.
    if (QWidget* editor = grid->indexWidget(grid->currentIndex())) {
        Q_EMIT grid->itemDelegate()->commitData(editor);
        Q_EMIT grid->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TfrmQtZy::add()
{
    if (!ds_ || inserting())
        return;
    commitEditor();
    // The new row goes at the current row, or at row 0 when no row is current.
    const int at = std::max(0, grid->currentIndex().row());
    model_->beginInsertAt(at);
    setInserting(true);
    const QModelIndex cell = model_->index(at, 0);
    grid->setCurrentIndex(cell);
    grid->setFocus();
    // The editor opens on the new row's first column, so typing starts with the phrase itself.
    grid->edit(cell);
}

void TfrmQtZy::save()
{
    if (!inserting())
        return;
    commitEditor();
    const std::optional<qint64> id = SaveNewSummaryPhrase(session_, *ds_);
    // When nothing was stored, insert mode stays on so the row can be corrected or dropped.
    if (!id)
        return;
    // Read again so that the new phrase takes its place in the order.
    reload(*id);
}

void TfrmQtZy::cancelInsert()
{
    if (!inserting())
        return;
    commitEditor();
    model_->dropInsert();
    setInserting(false);
}

void TfrmQtZy::remove()
{
    if (!ds_ || inserting())
        return;
    const int row = grid->currentIndex().row();
    const int r = model_->datasetRow(row);
    // The row being inserted, or a row outside the dataset, is not deleted.
    if (r < 0 || r >= ds_->recordCount())
        return;
    if (!DeleteSummaryPhrase(session_, *ds_, r))
        return;
    // The model is reset after the delete, and the current row stays at the same grid position,
    // moving to the last row when the deleted phrase was at the end.
    model_->setDataset(ds_.get());
    if (model_->rowCount() > 0)
        grid->setCurrentIndex(model_->index(std::min(row, model_->rowCount() - 1), 0));
}

void TfrmQtZy::refreshCodes()
{
    if (inserting())
        return;
    commitEditor();
    const int row = grid->currentIndex().row();
    const int r = model_->datasetRow(row);
    // The id of the current phrase, or 0 when there is none, lets reload select it again
    // afterwards.
    const qint64 id = ds_ && r >= 0 && r < ds_->recordCount() ? ds_->valueAt(r, ds_->fieldIndex(QStringLiteral("id"))).toLongLong() : 0;
    // A negative result from RefreshPhraseCodes leaves the grid as it is; otherwise the list is
    // read again.
    if (RefreshPhraseCodes(session_) >= 0)
        reload(id);
}

void TfrmQtZy::reject()
{
    // A cell of an existing row being typed into is written as the grid would on leaving it;
    // a row being inserted and never saved is dropped.
    commitEditor();
    if (inserting())
        model_->dropInsert();
    QDialog::reject();
}

} // namespace korvel
