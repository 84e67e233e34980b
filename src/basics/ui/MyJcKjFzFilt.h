#pragma once
// Dedicating auxiliary accounts to one account: choose the account, tick the auxiliary accounts
// of its kind that only it may use; unticking and saving frees them again.
#include "foundation/AppContext.h"
#include "database/MyDBUtils.h"
#include "basics/AuxDedication.h"

#include <QAbstractListModel>
#include <QDialog>

class QComboBox;
class QLabel;
class QListView;
class QPushButton;

namespace korvel {

// The auxiliary accounts of a kind with a tick each.
class DedicationListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    void setEntries(std::vector<DedicationEntry> entries);
    const std::vector<DedicationEntry>& entries() const { return entries_; }
    enum class Ticks { All, None, Invert };
    void setTicks(Ticks how);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<DedicationEntry> entries_;
};

class TfrmJcKjFzFilt : public QDialog {
    Q_OBJECT
public:
    TfrmJcKjFzFilt(const Session& session, const AccountSetContext& set, QWidget* parent = nullptr);
    bool saved() const { return saved_; }

    QComboBox* cmbAccount;
    QLabel* lblKind;
    QListView* lstAux;
    DedicationListModel* model;
    QPushButton* btnAll;
    QPushButton* btnNone;
    QPushButton* btnInvert;
    QPushButton* btnSave;
    QPushButton* btnCancel;

private:
    void chooseAccount(int index);
    void save();

    Session session_;
    AccountSetContext set_;
    bool saved_ = false;
};

} // namespace korvel
