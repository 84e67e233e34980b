/*
 * Shows one fixed asset's figures for the bookkeeping month in a modal dialog. The heading names
 * the asset and the month. The lines come from the account set's database. They are read and
 * formatted once, in the constructor, and are not refreshed while the dialog is open. A database
 * error is reported through the session prompt; the lines label then stays empty, but the dialog
 * still opens.
 */
#include "basics/ui/MyJcFz2SDspGdzc.h"

#include "foundation/Prompt.h"
#include "database/MyDBUtils.h"
#include "basics/FixedAssetCards.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel {

TfrmJcFz2S_dsp_gdzc::TfrmJcFz2S_dsp_gdzc(const Session& session, const AccountSetContext& accountSet, qint64 assetId,
                                         const QString& assetName, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("固定资产信息"));
    auto* layout = new QVBoxLayout(this);
    lblHeading = new QLabel(FixedAssetInfoHeading(accountSet.jzYear, accountSet.jzMonth, assetName), this);
    layout->addWidget(lblHeading);
    lblLines = new QLabel(this);
    // The figures are right-aligned in twelve characters: they line up only in a fixed-width font.
    lblLines->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The text can be selected with the mouse, so a figure can be copied, but it cannot be edited.
    lblLines->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(lblLines);
    auto* close = new QPushButton(QStringLiteral("确定"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);

    try {
        lblLines->setText(FixedAssetInfoLines(ReadFixedAssetFigures(accountSet.dbname, accountSet.jzYear, accountSet.jzMonth, assetId))
                              .join(QLatin1Char('\n')));
    } catch (const DbError& e) {
        // The failure text names the database and the kind of error the read threw.
        ShowMessage(session.prompt, DbFailureText(accountSet.dbname, e.kind));
    }
    // The focus is set last, after any failure message, so keys go to the close button rather than
    // to the selectable text.
    close->setFocus();
}

} // namespace korvel
