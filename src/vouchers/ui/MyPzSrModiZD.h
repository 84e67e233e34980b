#pragma once
// 修改凭证制单人等信息: while a voucher is modified, whether its head, bookkeeper and auditor are
// taken again from the account set and whether the current operator becomes its maker.
#include "foundation/AppContext.h"
#include "vouchers/VoucherStore.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QLabel;

namespace korvel {

class TfrmPzSr_modiZD : public QDialog {
    Q_OBJECT
public:
    TfrmPzSr_modiZD(const AccountSetContext& set, const QString& operatorName, QWidget* parent = nullptr);

    // The choice after 确定 (both boxes start ticked); nothing after 取消.
    std::optional<MakerChoice> choice() const;

    QLabel* lblPeople;
    QCheckBox* chkPeople;
    QCheckBox* chkMaker;
};

} // namespace korvel
