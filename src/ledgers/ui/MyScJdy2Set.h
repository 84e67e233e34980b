#pragma once
// 格式设置: the balance list's sheet title, header format, quantity or foreign-amount columns with
// their decimals, and whether zero cells stay empty, chosen before a preview or an export.
#include "ledgers/BalanceWorkbook.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace korvel {

class TfrmScJdy2Set : public QDialog {
    Q_OBJECT
public:
    explicit TfrmScJdy2Set(QWidget* parent = nullptr);

    // Offers the formats of the category, the default one chosen.
    void prepare(BalanceCategory category, bool quantities);
    BalanceSheetFormat chosen() const;

    QLineEdit* edtTitle;
    QComboBox* cmbFormat;
    QPlainTextEdit* memo;
    QGroupBox* grpQuantity;
    QButtonGroup* quantityKind;  // 0 数量, 1 外币
    QSpinBox* edtQtyDecimals;
    QSpinBox* edtPriceDecimals;
    QCheckBox* chkBlankZeros;
    QPushButton* btnOk;
    QPushButton* btnCancel;

private:
    void showPreview();
};

} // namespace korvel
