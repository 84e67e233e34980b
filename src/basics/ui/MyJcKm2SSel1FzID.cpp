/*
 * Lists the mc of each row of the given dataset in a combo box, keeping the row's id as the item
 * data, and asks the user to confirm one of them. confirm copies the chosen id into chosen_ before
 * accepting, so chosenId() holds a value only after an accepted choice. 放弃 and closing leave it
 * empty.
 */
#include "basics/ui/MyJcKm2SSel1FzID.h"

#include "database/Dataset.h"
#include "foundation/Prompt.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel {

TfrmJcKm2S_sel1FzID::TfrmJcKm2S_sel1FzID(Prompt& prompt, const QString& title, const Dataset& choices, QWidget* parent)
    : QDialog(parent)
    , prompt_(prompt)
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    lblTitle = new QLabel(title, this);
    lblTitle->setWordWrap(true);
    layout->addWidget(lblTitle);
    auto* explain = new QLabel(QStringLiteral("该科目已有凭证或初始余额，但没有辅助科目。\n"
                                              "请选择一个辅助科目，以前的数据都将记在这个辅助科目名下："),
                               this);
    explain->setWordWrap(true);
    layout->addWidget(explain);
    cbFz = new QComboBox(this);
    // The id and mc field positions are looked up once by name, and the rows are added in the
    // order the dataset already has.
    const int id = choices.fieldIndex(QStringLiteral("id")), mc = choices.fieldIndex(QStringLiteral("mc"));
    for (int r = 0; r < choices.recordCount(); ++r)
        cbFz->addItem(choices.valueAt(r, mc).toString(), choices.valueAt(r, id));
    // No item starts out selected, so the user must pick an entry; with an empty dataset the index
    // stays at -1.
    cbFz->setCurrentIndex(-1);
    layout->addWidget(cbFz);
    auto* buttons = new QHBoxLayout;
    btnOk = new QPushButton(QStringLiteral("确认"), this);
    btnCancel = new QPushButton(QStringLiteral("放弃"), this);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, &TfrmJcKm2S_sel1FzID::confirm);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 180);
}

void TfrmJcKm2S_sel1FzID::confirm()
{
    // With nothing picked, which is always the case for an empty list, a message is shown and the
    // dialog stays open without accepting.
    if (cbFz->currentIndex() < 0) {
        ShowMessage(prompt_, QStringLiteral("请先选择一个辅助科目！\n\n如果没有，可先去【辅助科目】里增加。"));
        return;
    }
    chosen_ = cbFz->currentData().toLongLong();
    accept();
}

} // namespace korvel
