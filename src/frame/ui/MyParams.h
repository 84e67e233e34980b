#pragma once
// The run-parameters dialog: the switches of [RunParams].
#include "foundation/AppContext.h"
#include <QDialog>
#include <vector>

class QCheckBox;
class QComboBox;
class QRadioButton;

namespace korvel {

class TfrmParams : public QDialog {
    Q_OBJECT
public:
    explicit TfrmParams(const Session& session, QWidget* parent = nullptr);

    QRadioButton* rdoExcel;
    QRadioButton* rdoWps;
    std::vector<QCheckBox*> chkSwitches;  // in the order of RunParamSwitches()
    QComboBox* cmbIme;

private:
    void save();
    Session session_;
};

} // namespace korvel
