/*
 * Builds the run-parameters dialog from the stored values of LoadRunParams and the switch list of
 * RunParamSwitches, and writes the controls back through SaveRunParams when OK is pressed. The
 * check boxes are created in RunParamSwitches order and then placed by index: the first goes under
 * the sort note, the second under the multi-debit/credit note, and every one from index 2 on goes
 * under the voucher-check heading. save builds a fresh RunParamValues from the controls, so the
 * vector it sends holds one flag per check box in that same order.
 */
#include "frame/ui/MyParams.h"

#include "frame/RunParams.h"
#include "widgets/WindowHeading.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korvel {

namespace {

// A bold caption with a bullet prefix, owned by parent.
QLabel* bullet(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(QStringLiteral("● ") + text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Grey explanatory text, owned by parent.
QLabel* note(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("color: #555;"));
    return l;
}

} // namespace

TfrmParams::TfrmParams(const Session& session, QWidget* parent)
    : QDialog(parent), session_(session)
{
    setWindowTitle(QStringLiteral("运行参数设置"));
    // Adding Qt::Tool to the existing flags turns the dialog into a tool window.
    setWindowFlags(windowFlags() | Qt::Tool);
    const RunParamValues v = LoadRunParams(session_);
    const auto& switches = RunParamSwitches();
    auto* layout = new QVBoxLayout(this);

    layout->addWidget(NewWindowHeading(QStringLiteral("运行参数设置"), this));

    layout->addWidget(bullet(QStringLiteral("报表所用电子表："), this));
    rdoExcel = new QRadioButton(QStringLiteral("Excel 优先"), this);
    rdoWps = new QRadioButton(QStringLiteral("WPS 优先"), this);
    (v.wpsFirst ? rdoWps : rdoExcel)->setChecked(true);
    auto* radios = new QHBoxLayout;
    radios->addWidget(rdoExcel);
    radios->addWidget(rdoWps);
    radios->addStretch();
    layout->addLayout(radios);
    layout->addWidget(note(QStringLiteral("注：当电脑中同时安装了 Office（Excel）、和 WPS 时，可能导致系统判断失误，如，提示：\n"
                                          "　　“未安装 Excel、WPS”，此时通过切换本处的优先项一般就可以消除该错误。"),
                           this));

    for (size_t i = 0; i < switches.size(); ++i) {
        auto* box = new QCheckBox(switches[i].caption, this);
        // v.switches is indexed by switch position, so it needs at least switches.size() entries.
        box->setChecked(v.switches[i]);
        chkSwitches.push_back(box);
    }
    // Indices 0 and 1 are placed directly, so the switch table must have at least two entries.
    layout->addWidget(chkSwitches[0]);
    layout->addWidget(note(QStringLiteral("勾选，则按输入时的原始顺序排序；否则按先借后贷的顺序排序。"), this));

    layout->addWidget(bullet(QStringLiteral("输入凭证时，在[摘要]处输入法自动变为："), this));
    cmbIme = new QComboBox(this);
    cmbIme->addItems(InputMethodList());
    // A stored index outside the list, for example 5 with only 3 input methods, leaves the combo
    // with no selection (-1) instead of a wrong one.
    cmbIme->setCurrentIndex(v.inputMethod >= 0 && v.inputMethod < cmbIme->count() ? v.inputMethod : -1);
    layout->addWidget(cmbIme);

    layout->addWidget(chkSwitches[1]);
    layout->addWidget(note(QStringLiteral("注：在本系统中，为了准确计算现金流量表，应尽量少用多借多贷。\n"
                                          "　　在凭证输入、及凭证检查时会对这些凭证进行提示，\n"
                                          "　　如果在这里屏蔽了它，则不会提示。\n"
                                          "　　存在多借多贷的凭证，仍然可以自动产生现金流量表。"),
                           this));
    layout->addWidget(bullet(QStringLiteral("在[日常业务]-[凭证检查]中："), this));
    for (size_t i = 2; i < chkSwitches.size(); ++i)
        layout->addWidget(chkSwitches[i]);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    // save runs before accept, so the values are already stored by the time exec returns Accepted.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        save();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // With a fixed size constraint the dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmParams::save()
{
    RunParamValues v;
    v.wpsFirst = rdoWps->isChecked();
    for (QCheckBox* box : chkSwitches)
        v.switches.push_back(box->isChecked());
    // -1 is stored when no input method is selected.
    v.inputMethod = cmbIme->currentIndex();
    SaveRunParams(session_, v);
}

} // namespace korvel
