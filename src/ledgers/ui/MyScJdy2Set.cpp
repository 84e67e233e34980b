/*
 * Collects the balance workbook's format: title, header format, quantity or foreign-amount kind
 * with decimals, and whether zero cells are blank. prepare refills the header formats for a
 * category and resets the quantity group's visibility; chosen reads every field into a
 * BalanceSheetFormat; showPreview writes that format's preview into the read-only memo on each
 * change. Fields other than the format list keep their values between uses of the same dialog.
 */
#include "ledgers/ui/MyScJdy2Set.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace korvel {

TfrmScJdy2Set::TfrmScJdy2Set(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("格式设置"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edtTitle = new QLineEdit(BalanceSheetFormat().title, this);
    form->addRow(QStringLiteral("报表标题："), edtTitle);
    cmbFormat = new QComboBox(this);
    form->addRow(QStringLiteral("表头格式："), cmbFormat);
    layout->addLayout(form);
    memo = new QPlainTextEdit(this);
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(memo, 1);

    grpQuantity = new QGroupBox(QStringLiteral("数量或外币"), this);
    auto* q = new QFormLayout(grpQuantity);
    quantityKind = new QButtonGroup(this);
    auto* kinds = new QHBoxLayout;
    const QStringList kindNames{QStringLiteral("数量"), QStringLiteral("外币")};
    // Ids 0 and 1 are what chosen() tests for the foreign kind.
    for (int i = 0; i < 2; ++i) {
        auto* r = new QRadioButton(kindNames[i], grpQuantity);
        quantityKind->addButton(r, i);
        kinds->addWidget(r);
    }
    quantityKind->button(0)->setChecked(true);
    q->addRow(kinds);
    edtQtyDecimals = new QSpinBox(grpQuantity);
    // Both decimals range from 2 to 4, with defaults of 2 for quantities and 4 for prices and
    // rates.
    edtQtyDecimals->setRange(2, 4);
    edtQtyDecimals->setValue(2);
    q->addRow(QStringLiteral("数量/外币小数位数："), edtQtyDecimals);
    edtPriceDecimals = new QSpinBox(grpQuantity);
    edtPriceDecimals->setRange(2, 4);
    edtPriceDecimals->setValue(4);
    q->addRow(QStringLiteral("单价/汇率小数位数："), edtPriceDecimals);
    layout->addWidget(grpQuantity);
    chkBlankZeros = new QCheckBox(QStringLiteral("为０的单元格显示为空[  此选项将导致导出速度略微变慢 ]"), this);
    layout->addWidget(chkBlankZeros);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    btnOk->setDefault(true);

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmbFormat, &QComboBox::currentIndexChanged, this, &TfrmScJdy2Set::showPreview);
    connect(edtTitle, &QLineEdit::textChanged, this, &TfrmScJdy2Set::showPreview);
    connect(quantityKind, &QButtonGroup::idClicked, this, &TfrmScJdy2Set::showPreview);
}

void TfrmScJdy2Set::prepare(BalanceCategory category, bool quantities)
{
    // The quantity group shows only for the auxiliary category with quantities on; chosen still
    // reads its fields when it is hidden.
    const bool withQuantities = category == BalanceCategory::Aux && quantities;
    // While the combo is cleared and refilled its index is -1, and showPreview skips that state.
    cmbFormat->clear();
    cmbFormat->addItems(BalanceFormatNames(category, quantities));
    // Formats count from 1 and combo indices from 0: default format 2 selects index 1, and chosen
    // adds the 1 back.
    cmbFormat->setCurrentIndex(DefaultBalanceFormat(category, quantities) - 1);
    grpQuantity->setVisible(withQuantities);
    showPreview();
}

BalanceSheetFormat TfrmScJdy2Set::chosen() const
{
    BalanceSheetFormat f;
    f.title = edtTitle->text();
    f.format = cmbFormat->currentIndex() + 1;
    f.foreign = quantityKind->checkedId() == 1;
    f.quantityDecimals = edtQtyDecimals->value();
    f.priceDecimals = edtPriceDecimals->value();
    f.blankZeros = chkBlankZeros->isChecked();
    return f;
}

void TfrmScJdy2Set::showPreview()
{
    // An empty combo has index -1 and no format to preview.
    if (cmbFormat->currentIndex() >= 0)
        memo->setPlainText(BalanceFormatPreview(chosen()));
}

} // namespace korvel
