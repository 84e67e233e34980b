#pragma once
// The figures of one fixed asset at the bookkeeping month's end: quantity, unit price, cost,
// accumulated depreciation and net value, or why there are none. Esc closes.
#include "foundation/AppContext.h"

#include <QDialog>

class QLabel;

namespace korvel {

class TfrmJcFz2S_dsp_gdzc : public QDialog {
    Q_OBJECT
public:
    TfrmJcFz2S_dsp_gdzc(const Session& session, const AccountSetContext& accountSet, qint64 assetId, const QString& assetName,
                        QWidget* parent = nullptr);

    QLabel* lblHeading;
    QLabel* lblLines;
};

} // namespace korvel
