/*
 * Runs the dialog that adds or changes one chart account. Input widgets sit on the left and a
 * read-only help pane on the right. watch maps each widget to a field key, and the event filter
 * shows that key's explanation whenever the widget gains focus. Enter steps through a fixed order
 * of edits and radio groups up to 保存. In Modify mode fill loads the old account. save passes
 * values() to SaveAccount along with two question callbacks, and only on success keeps the report
 * and code and accepts.
 */
#include "basics/ui/MyJcKm2S.h"

#include "basics/ui/MyJcKm2SAddNextKjdm.h"
#include "basics/ui/MyJcKm2SSel1FzID.h"
#include "widgets/LineEditChecks.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace korvel {

namespace {

// Buttons are placed row by row, `columns` to a row, and each button's group id is its given
// value, so checkedId returns that value. For example, nine property items in three columns give
// three rows, and the fifth item (i=4) lands at row 1, column 1.
QGroupBox* radioBox(QWidget* parent, const QString& title, QButtonGroup* group, const QList<QPair<QString, int>>& items,
                    int columns)
{
    auto* box = new QGroupBox(title, parent);
    auto* grid = new QGridLayout(box);
    int i = 0;
    for (const auto& [text, id] : items) {
        auto* r = new QRadioButton(text, box);
        group->addButton(r, id);
        grid->addWidget(r, i / columns, i % columns);
        ++i;
    }
    return box;
}

} // namespace

// An unknown key returns an empty string, which blanks the help pane.
QString TfrmJcKm2S::explanation(const QString& field)
{
    if (field == QLatin1String("dm"))
        return QStringLiteral("科目代码：从一级科目起的完整代码，只能输入数字，最多 20 位。\n"
                              "代码的长度必须符合编码规则：例如编码规则 4222 时，一级科目 4 位（1001），"
                              "二级科目 6 位（100101），三级科目 8 位（10010101）。\n"
                              "增加下级科目之前，它的上级科目必须已经存在。");
    if (field == QLatin1String("mc"))
        return QStringLiteral("科目名称：只写本级的名称，例如“工资”，而不是“管理费用 工资”。最多 30 个字。");
    if (field == QLatin1String("bz"))
        return QStringLiteral("备注：仅供参考，不影响任何计算。最多 20 个字。");
    if (field == QLatin1String("lb"))
        return QStringLiteral("科目类别：资产、负债、权益、收入、成本、费用。\n"
                              "明细科目的类别必须与其一级科目一致；修改一级科目的类别时，其所有下级一并修改。");
    if (field == QLatin1String("fx"))
        return QStringLiteral("余额方向：科目正常余额所在的方向。\n负债、权益、收入类科目应为贷方，成本、费用类科目应为借方，"
                              "资产类科目可为借方或贷方。明细科目的方向必须与其一级科目一致。");
    if (field == QLatin1String("hb"))
        return QStringLiteral("货币科目：现金、银行存款、其他货币资金等科目选“是”，计算现金流量时使用。\n"
                              "明细科目必须与其一级科目一致。");
    if (field == QLatin1String("sx"))
        return QStringLiteral("核算属性（只对末级科目起作用）：\n"
                              "(无)：只记到科目，有总账和明细账；\n"
                              "户头：输入凭证时选一个户头（如银行的某个账户），有简单的日记账；\n"
                              "日记账：户头加对方单位、票据类型、票据号码，有完整的日记账；\n"
                              "实物：选一个实物名称，有实物明细账；\n"
                              "实物加数量：实物名称加数量和单价，明细账有数量、单价和金额；\n"
                              "项目：选一个项目名称，有项目明细账；\n"
                              "部门：选一个部门名称，有部门明细账；\n"
                              "单位：选一个往来单位或个人，有往来明细账；\n"
                              "固定资产：用于累计折旧科目（折旧）或固定资产科目（原值，带数量），选一个资产名称。");
    if (field == QLatin1String("zj"))
        return QStringLiteral("固定资产：累计折旧科目选“折旧”；固定资产（原值）科目及其所有明细科目选“原值”。");
    return QString();
}

TfrmJcKm2S::TfrmJcKm2S(const Session& session, const AccountSetContext& set, ChartDialogMode mode, const ChartAccount& old,
                       QWidget* parent)
    : QDialog(parent)
    , session_(session)
    , set_(set)
    , mode_(mode)
    , old_(old)
{
    setWindowTitle(mode == ChartDialogMode::Add ? QStringLiteral("增加会计科目") : QStringLiteral("修改会计科目"));
    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    outer->addLayout(left, 3);

    auto* fields = new QGridLayout;
    edtDm = new QLineEdit(this);
    // The length limits 20, 30 and 20 match the limits given in the explanations, and the key
    // filter keeps the code to digits.
    edtDm->setMaxLength(20);
    InstallKeyFilter(edtDm, KeyKind::Digits);
    edtMc = new QLineEdit(this);
    edtMc->setMaxLength(30);
    edtBz = new QLineEdit(this);
    edtBz->setMaxLength(20);
    fields->addWidget(new QLabel(QStringLiteral("科目代码"), this), 0, 0);
    fields->addWidget(edtDm, 0, 1);
    lblKjgs = new QLabel(QStringLiteral("编码规则： ") + set.kjgs, this);
    fields->addWidget(lblKjgs, 0, 2);
    fields->addWidget(new QLabel(QStringLiteral("科目名称"), this), 1, 0);
    fields->addWidget(edtMc, 1, 1, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("备    注"), this), 2, 0);
    fields->addWidget(edtBz, 2, 1, 1, 2);
    left->addLayout(fields);

    grpLb = new QButtonGroup(this);
    auto* boxLb = radioBox(this, QStringLiteral("科目类别"), grpLb,
                           {{QStringLiteral("资产"), 0}, {QStringLiteral("负债"), 1}, {QStringLiteral("权益"), 2},
                            {QStringLiteral("收入"), 3}, {QStringLiteral("成本"), 4}, {QStringLiteral("费用"), 5}},
                           6);
    grpFx = new QButtonGroup(this);
    auto* boxFx = radioBox(this, QStringLiteral("余额方向"), grpFx, {{QStringLiteral("借方"), 0}, {QStringLiteral("贷方"), 1}}, 2);
    grpHb = new QButtonGroup(this);
    // 是 has id 1 and 否 id 0, so button(0) preselects 否. The other groups start unchecked in Add
    // mode, and checkedId stays -1 until one is chosen.
    auto* boxHb = radioBox(this, QStringLiteral("货币科目"), grpHb, {{QStringLiteral("是"), 1}, {QStringLiteral("否"), 0}}, 2);
    grpHb->button(0)->setChecked(true);
    grpSx = new QButtonGroup(this);
    auto* boxSx = radioBox(this, QStringLiteral("核算属性"), grpSx,
                           {{QStringLiteral("(无)"), 0}, {QStringLiteral("户头"), 1}, {QStringLiteral("日记账"), 2},
                            {QStringLiteral("实物"), 3}, {QStringLiteral("实物加数量"), 4}, {QStringLiteral("项目"), 5},
                            {QStringLiteral("部门"), 6}, {QStringLiteral("单位"), 7}, {QStringLiteral("固定资产"), kFixedAssetUnsettled}},
                           3);
    // The 折旧/原值 panel sits inside the property box and is visible only while 固定资产 is checked;
    // idToggled also fires on uncheck, which hides it again.
    pnlZj = new QWidget(this);
    auto* zjLayout = new QHBoxLayout(pnlZj);
    zjLayout->setContentsMargins(0, 0, 0, 0);
    grpZj = new QButtonGroup(this);
    // The ids 13 and 14 are the property values that values() returns and fill() reads back for 折旧
    // and 原值.
    for (const auto& [text, id] : QList<QPair<QString, int>>{{QStringLiteral("折旧"), 13}, {QStringLiteral("原值"), 14}}) {
        auto* r = new QRadioButton(text, pnlZj);
        grpZj->addButton(r, id);
        zjLayout->addWidget(r);
        watch(r, QStringLiteral("zj"));
    }
    zjLayout->addStretch();
    pnlZj->setVisible(false);
    boxSx->layout()->addWidget(pnlZj);
    connect(grpSx, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (id == kFixedAssetUnsettled)
            pnlZj->setVisible(on);
    });
    auto* row = new QHBoxLayout;
    row->addWidget(boxFx);
    row->addWidget(boxHb);
    left->addWidget(boxLb);
    left->addLayout(row);
    left->addWidget(boxSx);

    auto* buttons = new QHBoxLayout;
    btnSave = new QPushButton(QStringLiteral("保存"), this);
    btnCancel = new QPushButton(QStringLiteral("放弃"), this);
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    left->addLayout(buttons);

    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("说明："), this));
    memoHelp = new QTextEdit(this);
    memoHelp->setReadOnly(true);
    memoHelp->setFocusPolicy(Qt::NoFocus);
    right->addWidget(memoHelp);
    outer->addLayout(right, 2);

    // Each watched widget gets this dialog as its event filter, which drives both the help pane
    // and Enter on radio buttons.
    watch(edtDm, QStringLiteral("dm"));
    watch(edtMc, QStringLiteral("mc"));
    watch(edtBz, QStringLiteral("bz"));
    for (QAbstractButton* b : grpLb->buttons())
        watch(b, QStringLiteral("lb"));
    for (QAbstractButton* b : grpFx->buttons())
        watch(b, QStringLiteral("fx"));
    for (QAbstractButton* b : grpHb->buttons())
        watch(b, QStringLiteral("hb"));
    for (QAbstractButton* b : grpSx->buttons())
        watch(b, QStringLiteral("sx"));

    // Enter moves on: code → name → remark → category → direction → monetary → property (→ 折旧/原值)
    // → 保存; on a choice it takes that choice first. Moves are keyboard moves, so focus shows.
    connect(edtDm, &QLineEdit::returnPressed, edtMc, [this] { edtMc->setFocus(Qt::TabFocusReason); });
    connect(edtMc, &QLineEdit::returnPressed, edtBz, [this] { edtBz->setFocus(Qt::TabFocusReason); });
    // After the remark, focus goes to the checked category button, or to the first one if none is
    // checked.
    connect(edtBz, &QLineEdit::returnPressed, this, [this] { focusGroup(grpLb); });
    connect(btnSave, &QPushButton::clicked, this, &TfrmJcKm2S::save);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // With neither button auto-default, Enter in the edits only moves focus and never also presses
    // 保存.
    btnSave->setAutoDefault(false);
    btnCancel->setAutoDefault(false);

    // In Add mode the fields start empty apart from the preselected 否.
    if (mode == ChartDialogMode::Modify)
        fill(old);
    edtDm->setFocus(Qt::TabFocusReason);
    // The pane starts with the code's explanation to match the initial focus on the code edit.
    memoHelp->setPlainText(explanation(QStringLiteral("dm")));
    resize(760, 480);
}

// Watching the same widget again replaces its field key.
void TfrmJcKm2S::watch(QWidget* w, const QString& field)
{
    fieldOf_.insert(w, field);
    w->installEventFilter(this);
}

// A null group ends the chain and focuses 保存. Otherwise the checked button is preferred, then the
// first button; a group with no buttons leaves focus where it is.
void TfrmJcKm2S::focusGroup(QButtonGroup* group)
{
    if (!group) {
        btnSave->setFocus(Qt::TabFocusReason);
        return;
    }
    QAbstractButton* b = group->checkedButton() ? group->checkedButton() : group->buttons().value(0);
    if (b)
        b->setFocus(Qt::TabFocusReason);
}

// The key handling applies only to watched buttons. Line edits are not buttons, so their Enter
// goes through returnPressed instead.
bool TfrmJcKm2S::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* radio = qobject_cast<QAbstractButton*>(watched);
        if (radio && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            // Checking first matters: choosing 固定资产 shows the panel synchronously, so the order
            // built next already includes grpZj.
            radio->setChecked(true);
            // The order ends in a null entry so that order[i + 1] exists for i = 4. For example,
            // Enter on 单位 (i = 3) with the panel hidden reaches the null entry and focuses 保存, and
            // Enter on 折旧 (i = 4) does the same.
            QButtonGroup* const order[] = {grpLb, grpFx, grpHb, grpSx, pnlZj->isVisible() ? grpZj : nullptr, nullptr};
            for (int i = 0; i < 5; ++i)
                if (order[i] == radio->group()) {
                    focusGroup(order[i + 1]);
                    // Returning true consumes the key so the dialog does not act on it as well.
                    return true;
                }
        }
    }
    // Every event, including consumed FocusIn, still reaches QDialog::eventFilter except the Enter
    // handled above.
    if (event->type() == QEvent::FocusIn) {
        const auto it = fieldOf_.constFind(watched);
        if (it != fieldOf_.constEnd())
            memoHelp->setPlainText(explanation(*it));
    }
    return QDialog::eventFilter(watched, event);
}

// button() returns null for an id not in the group, so an unknown value leaves that group
// unchecked. Any hb other than 1 shows as 否.
void TfrmJcKm2S::fill(const ChartAccount& a)
{
    edtDm->setText(a.dm);
    edtMc->setText(a.mc);
    edtBz->setText(a.bz);
    if (QAbstractButton* b = grpLb->button(a.lb))
        b->setChecked(true);
    if (QAbstractButton* b = grpFx->button(a.fx))
        b->setChecked(true);
    if (QAbstractButton* b = grpHb->button(a.hb == 1 ? 1 : 0))
        b->setChecked(true);
    // 13 or 14 checks 固定资产, which reveals the panel, and then checks the matching 折旧 or 原值 button.
    if (a.sx == 13 || a.sx == 14) {
        grpSx->button(kFixedAssetUnsettled)->setChecked(true);
        grpZj->button(a.sx)->setChecked(true);
    } else if (QAbstractButton* b = grpSx->button(a.sx)) {
        b->setChecked(true);
    }
}

// Unchecked groups yield -1. 固定资产 with a panel choice becomes 13 or 14; without one, sx stays
// kFixedAssetUnsettled. For example, 固定资产 with 原值 gives sx = 14.
ChartAccount TfrmJcKm2S::values() const
{
    ChartAccount a;
    a.dm = edtDm->text();
    a.mc = edtMc->text();
    a.bz = edtBz->text();
    a.lb = grpLb->checkedId();
    a.fx = grpFx->checkedId();
    a.hb = grpHb->checkedId();
    a.sx = grpSx->checkedId();
    if (a.sx == kFixedAssetUnsettled && grpZj->checkedId() >= 0)
        a.sx = grpZj->checkedId();
    return a;
}

// The callbacks let SaveAccount ask its questions through modal dialogs. A confirmation counts
// only when accepted, and a cancelled choice returns nullopt. The report and code that SaveAccount
// fills are copied into the members only when it succeeds.
void TfrmJcKm2S::save()
{
    ChartQuestions q;
    q.confirmMoveToChild = [this](const QString& title) {
        TfrmJcKm2S_addNextKjdm dlg(title, this);
        return dlg.exec() == QDialog::Accepted;
    };
    q.chooseAuxAccount = [this](const QString& title, const Dataset& choices) -> std::optional<qint64> {
        TfrmJcKm2S_sel1FzID dlg(session_.prompt, title, choices, this);
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return dlg.chosenId();
    };
    ChartChangeReport report;
    QString code;
    if (!SaveAccount(session_, set_, mode_, old_, values(), q, &report, &code))
        return;  // the dialog stays open with the input
    report_ = report;
    saved_ = true;
    savedCode_ = code;
    accept();
}

} // namespace korvel
