/*
 * Edits one auxiliary account of an account set: a new one when modifyId is 0, otherwise the
 * stored one. The chosen kind decides, through AuxFieldsShown and AuxOffersForeignCurrency, which
 * form rows are visible. typed collects every edit into AuxAccountFields for SaveAuxAccount, and
 * fill does the reverse. setEditing switches between editing and a read-only view of the last
 * save, which adding uses between records. The event filter installed on each input moves focus
 * along enterChain on Enter.
 */
#include "basics/ui/MyJcFz2S.h"

#include "foundation/InputMethods.h"
#include "foundation/Settings.h"
#include "widgets/InputMethod.h"
#include "widgets/WindowHeading.h"
#include "basics/ui/MyJcFz2DspKj.h"

#include <QButtonGroup>
#include <algorithm>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace korvel {

namespace {

// Sets the order of the optional rows in the form and in the Enter chain. fields_ has 9 slots
// indexed by static_cast<int>(f), so each value here must convert to 0..8.
constexpr std::array<AuxField, 9> kFieldOrder{AuxField::Unit, AuxField::Address, AuxField::Bank,  AuxField::BankNo, AuxField::Contact,
                                              AuxField::Tel,  AuxField::Fax,     AuxField::EMail, AuxField::Remark};

QString labelOf(AuxField f)
{
    switch (f) {
    case AuxField::Unit: return QStringLiteral("计量单位：");
    case AuxField::Address: return QStringLiteral("地    址：");
    case AuxField::Bank: return QStringLiteral("开户  行：");
    case AuxField::BankNo: return QStringLiteral("银行帐号：");
    case AuxField::Contact: return QStringLiteral("联 系 人：");
    case AuxField::Tel: return QStringLiteral("电    话：");
    case AuxField::Fax: return QStringLiteral("传    真：");
    case AuxField::EMail: return QStringLiteral("电子邮件：");
    case AuxField::Remark: break;
    }
    // Remark, and any value not listed, falls through to the remark label.
    return QStringLiteral("备    注：");
}

} // namespace

TfrmJcFz2S::TfrmJcFz2S(const Session& session, const AccountSetContext& set, int kindEntry, qint64 modifyId, QWidget* parent)
    : QDialog(parent)
    , session_(session)
    , set_(set)
    , modifyId_(modifyId)
{
    setWindowTitle(modifyId ? QStringLiteral("修改辅助科目") : QStringLiteral("增加辅助科目"));
    // The input-method index comes from RunParams/IME_chn in the settings file, with "0" when it
    // is absent; it is activated whenever the name field gains focus.
    imeIndex_ = InputMethodIndex(ReadSetting(session_.app.settingsFile(), QStringLiteral("RunParams"), QStringLiteral("IME_chn"),
                                             QStringLiteral("0")));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NewWindowHeading(windowTitle(), this));
    layout->addWidget(new QLabel(QStringLiteral("账套名称： ") + set.mc, this));

    grpKind = new QGroupBox(QStringLiteral("辅助类别："), this);
    auto* kinds = new QHBoxLayout(grpKind);
    kindGroup_ = new QButtonGroup(this);
    // Button ids equal the kind entries 0..kAuxEntryCount-1, so checkedId gives the entry
    // directly, or -1 when nothing is checked.
    for (int e = 0; e < kAuxEntryCount; ++e) {
        rbKind[e] = new QRadioButton(AuxEntryName(e), grpKind);
        kindGroup_->addButton(rbKind[e], e);
        kinds->addWidget(rbKind[e]);
        // Each input gets this dialog as its event filter, so Enter can move focus from it.
        rbKind[e]->installEventFilter(this);
    }
    layout->addWidget(grpKind);

    form_ = new QFormLayout;
    edtName = new QLineEdit(this);
    edtName->setMaxLength(kAuxNameMaxLength);
    edtName->installEventFilter(this);
    form_->addRow(QStringLiteral("名    称："), edtName);
    for (AuxField f : kFieldOrder) {
        auto* edit = new QLineEdit(this);
        edit->setMaxLength(AuxFieldMaxLength(f));
        edit->installEventFilter(this);
        fields_[static_cast<int>(f)] = edit;
        form_->addRow(labelOf(f), edit);
    }
    auto* foreign = new QWidget(this);
    auto* foreignRow = new QHBoxLayout(foreign);
    foreignRow->setContentsMargins(0, 0, 0, 0);
    rbForeignYes = new QRadioButton(QStringLiteral("是"), foreign);
    rbForeignNo = new QRadioButton(QStringLiteral("否"), foreign);
    rbForeignNo->setChecked(true);
    rbForeignYes->installEventFilter(this);
    rbForeignNo->installEventFilter(this);
    foreignRow->addWidget(rbForeignYes);
    foreignRow->addWidget(rbForeignNo);
    foreignRow->addStretch();
    form_->addRow(QStringLiteral("外币核算："), foreign);
    edtCurrency = new QLineEdit(this);
    edtCurrency->setMaxLength(kAuxCurrencyMaxLength);
    edtCurrency->installEventFilter(this);
    form_->addRow(QStringLiteral("外币名称："), edtCurrency);
    layout->addLayout(form_);

    lblAssetNote = new QLabel(QStringLiteral("此处只要录入固定资产的简单信息，如：名称，即可，\n"
                                             "折旧的起止年月、月折旧额、折旧费计入的科目等，请在[批量录入固定资产的信息]中录入。"),
                              this);
    lblAssetNote->setStyleSheet(QStringLiteral("color: green"));
    lblAssetNote->setWordWrap(true);
    layout->addWidget(lblAssetNote);

    auto* buttons = new QHBoxLayout;
    btnMore = new QPushButton(QStringLiteral("继续增加&A"), this);
    btnQuit = new QPushButton(QStringLiteral("退出&Q"), this);
    btnSave = new QPushButton(QStringLiteral("保存&S"), this);
    btnCancel = new QPushButton(QStringLiteral("放弃&C"), this);
    for (QPushButton* b : {btnMore, btnQuit, btnSave, btnCancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    connect(kindGroup_, &QButtonGroup::idClicked, this, [this](int e) { setKind(e); });
    // Only rbForeignYes is connected. The pair is exclusive, so every change toggles it, and the
    // currency row is shown or hidden again.
    connect(rbForeignYes, &QRadioButton::toggled, this, [this] { showFieldsOfKind(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { save(); });
    connect(btnMore, &QPushButton::clicked, this, [this] { more(); });
    connect(btnQuit, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, [this] { cancel(); });
    auto* f6 = new QShortcut(QKeySequence(Qt::Key_F6), this);
    connect(f6, &QShortcut::activated, this, [this] {
        TfrmJcFz2DspKj table(session_, set_, this);
        table.exec();
    });

    // When modifying, the kind cannot change: the group is hidden and the entry comes from the
    // stored record. If the read fails, modifyEntry_ stays -1 and the fields stay empty.
    if (modifyId_) {
        grpKind->hide();
        AuxAccountFields stored;
        if (ReadAuxAccount(set_.dbname, modifyId_, stored)) {
            modifyEntry_ = stored.entry;
            fill(stored);
        }
    } else if (kindEntry >= 0 && kindEntry < kAuxEntryCount) {
        rbKind[kindEntry]->setChecked(true);
    }
    showFieldsOfKind();
    setEditing(true);
    edtName->setFocus();
}

QLineEdit* TfrmJcFz2S::field(AuxField f) const { return fields_[static_cast<int>(f)]; }

// When modifying, the stored kind is used, because the hidden radio group has no checked button.
int TfrmJcFz2S::entry() const { return modifyId_ ? modifyEntry_ : kindGroup_->checkedId(); }

// Switching kind discards everything typed, including the name.
void TfrmJcFz2S::setKind(int)
{
    clearFields();
    showFieldsOfKind();
}

void TfrmJcFz2S::clearFields()
{
    edtName->clear();
    for (QLineEdit* e : fields_)
        e->clear();
    edtCurrency->clear();
    rbForeignNo->setChecked(true);
}

void TfrmJcFz2S::showFieldsOfKind()
{
    const int e = entry();
    const std::vector<AuxField> shown = AuxFieldsShown(e);
    for (AuxField f : kFieldOrder)
        form_->setRowVisible(field(f), std::find(shown.begin(), shown.end(), f) != shown.end());
    const bool foreign = AuxOffersForeignCurrency(e);
    form_->setRowVisible(rbForeignYes->parentWidget(), foreign);
    // The currency row needs both conditions: the kind offers foreign currency, and 是 is checked.
    form_->setRowVisible(edtCurrency, foreign && rbForeignYes->isChecked());
    // The green note is shown only for entry 5.
    lblAssetNote->setVisible(e == 5);
}

void TfrmJcFz2S::setEditing(bool on)
{
    editing_ = on;
    for (QWidget* w : {static_cast<QWidget*>(grpKind), static_cast<QWidget*>(rbForeignYes), static_cast<QWidget*>(rbForeignNo)})
        w->setEnabled(on);
    edtName->setReadOnly(!on);
    edtCurrency->setReadOnly(!on);
    for (QLineEdit* e : fields_)
        e->setReadOnly(!on);
    btnSave->setEnabled(on);
    btnCancel->setEnabled(on);
    // 继续增加 is enabled only in the read-only state of adding; modifying never reaches that state.
    btnMore->setEnabled(!on && !modifyId_);
    btnQuit->setEnabled(!on);
}

AuxAccountFields TfrmJcFz2S::typed() const
{
    AuxAccountFields f;
    f.entry = entry();
    f.mc = edtName->text();
    f.dwmc = field(AuxField::Unit)->text();
    f.address = field(AuxField::Address)->text();
    f.bankDetail = field(AuxField::Bank)->text();
    f.bankNO = field(AuxField::BankNo)->text();
    f.ren = field(AuxField::Contact)->text();
    f.tel = field(AuxField::Tel)->text();
    f.fax = field(AuxField::Fax)->text();
    f.eMail = field(AuxField::EMail)->text();
    f.bz = field(AuxField::Remark)->text();
    f.foreign = rbForeignYes->isChecked();
    // The currency name is dropped when 否 is chosen, so a name typed earlier is not saved.
    f.wbMC = f.foreign ? edtCurrency->text() : QString();
    return f;
}

void TfrmJcFz2S::fill(const AuxAccountFields& f)
{
    edtName->setText(f.mc);
    field(AuxField::Unit)->setText(f.dwmc);
    field(AuxField::Address)->setText(f.address);
    field(AuxField::Bank)->setText(f.bankDetail);
    field(AuxField::BankNo)->setText(f.bankNO);
    field(AuxField::Contact)->setText(f.ren);
    field(AuxField::Tel)->setText(f.tel);
    field(AuxField::Fax)->setText(f.fax);
    field(AuxField::EMail)->setText(f.eMail);
    field(AuxField::Remark)->setText(f.bz);
    (f.foreign ? rbForeignYes : rbForeignNo)->setChecked(true);
    edtCurrency->setText(f.wbMC);
}

void TfrmJcFz2S::save()
{
    const AuxAccountFields f = typed();
    qint64 id = 0;
    // SaveAuxAccount reports its own failure; the dialog stays in editing with focus back on the
    // name.
    if (!SaveAuxAccount(session_, set_.dbname, modifyId_, f, &id)) {
        edtName->setFocus();
        return;
    }
    // These are read through savedAny, savedKindEntry and savedName, which report the last
    // successful save; the name is stored trimmed.
    savedAny_ = true;
    savedEntry_ = f.entry;
    savedName_ = f.mc.trimmed();
    // A modification closes the dialog with accept as soon as it is saved.
    if (modifyId_) {
        accept();
        return;
    }
    if (!f.foreign)
        edtCurrency->clear();
    // After an add, the saved values stay on screen read-only until 继续增加 or 退出.
    setEditing(false);
    btnMore->setFocus();
}

void TfrmJcFz2S::more()
{
    // Only the name and the currency are cleared; the kind and the other fields carry over to the
    // next record.
    edtName->clear();
    edtCurrency->clear();
    setEditing(true);
    edtName->setFocus();
}

void TfrmJcFz2S::cancel()
{
    if (modifyId_) {
        reject();
        return;
    }
    // In adding, 放弃 writes nothing and leaves the typed values on screen read-only.
    setEditing(false);
    btnMore->setFocus();
}

QList<QWidget*> TfrmJcFz2S::enterChain() const
{
    QList<QWidget*> chain;
    // Only the checked kind button joins the chain, and only while the group is visible, which is
    // only when adding.
    if (grpKind->isVisible())
        if (QAbstractButton* b = kindGroup_->checkedButton())
            chain << b;
    chain << edtName;
    for (AuxField f : kFieldOrder)
        if (field(f)->isVisibleTo(this))
            chain << field(f);
    if (rbForeignYes->isVisibleTo(this))
        chain << (rbForeignYes->isChecked() ? rbForeignYes : rbForeignNo);
    if (edtCurrency->isVisibleTo(this))
        chain << edtCurrency;
    return chain;
}

bool TfrmJcFz2S::eventFilter(QObject* watched, QEvent* event)
{
    // FocusIn is not consumed here; it still goes on to the default handling below.
    if (watched == edtName && event->type() == QEvent::FocusIn)
        ActivateInputMethod(imeIndex_);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter walks through the fields shown, then to 保存 (继续增加 when shown read-only).
            const QList<QWidget*> chain = enterChain();
            // A widget outside the chain, such as the unchecked foreign button, gives -1, as does
            // the last stop, and focus goes straight to the button.
            const int i = static_cast<int>(chain.indexOf(qobject_cast<QWidget*>(watched)));
            if (i >= 0 && i + 1 < chain.size())
                chain[i + 1]->setFocus();
            else
                (editing_ ? btnSave : btnMore)->setFocus();
            // Enter is consumed so the dialog's own key handling never sees it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace korvel
