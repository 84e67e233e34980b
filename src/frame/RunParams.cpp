/*
 * Reads and writes the [RunParams] section of the settings file for the run-parameters dialog.
 * RunParamSwitches fixes the order of the check boxes, and LoadRunParams and SaveRunParams walk
 * that same list, so the i-th entry of RunParamValues::switches always pairs with the i-th key.
 * For the switches a stored "0" means ticked, while XLS_WPS is "0" when wpsFirst is false. IME_chn
 * is kept as a plain decimal number.
 */
#include "frame/RunParams.h"

#include "foundation/Settings.h"


namespace korvel {

namespace {

const QString kSection = QStringLiteral("RunParams");

} // namespace

const std::vector<RunParamSwitch>& RunParamSwitches()
{
    // Function-local static: built once on the first call, so the returned reference stays valid
    // for the rest of the program.
    static const std::vector<RunParamSwitch> switches = {
        {QStringLiteral("PZOrder"), QStringLiteral("显示、打印、导出凭证时，分录内容的排序方法：")},
        {QStringLiteral("ShowMultiJD"), QStringLiteral("输入凭证时提示多借多贷的凭证")},
        {QStringLiteral("CheckKjkm_LbFx"), QStringLiteral("检测[会计科目]的类别与正常余额方向的一致性")},
        {QStringLiteral("CheckQmjz_kjkm"), QStringLiteral("检测[期末自动结转凭证设置]中是否遗漏了科目")},
        {QStringLiteral("CheckQmjz_order"), QStringLiteral("检测[期末自动结转凭证设置]中顺序是否正确？")},
        {QStringLiteral("CheckMultiJD"), QStringLiteral("检测多借多贷的凭证")},
        {QStringLiteral("CheckQmjz_zy"), QStringLiteral("检测摘要是否为空？")},
        {QStringLiteral("CheckSzkm_fx"), QStringLiteral("检测凭证中对收支科目记入的方向是否正确？")},
        {QStringLiteral("CheckSzkm_jdph"), QStringLiteral("检测收支科目结账后是否借贷相等？")},
        {QStringLiteral("CheckSzkm_ye0"), QStringLiteral("检测收支科目结账后是否还有余额？")},
    };
    return switches;
}

RunParamValues LoadRunParams(const Session& s)
{
    const QString ini = s.app.settingsFile();
    RunParamValues v;
    // "0", or a missing key, gives Excel first; any other value, such as "1", gives WPS first.
    v.wpsFirst = ReadSetting(ini, kSection, QStringLiteral("XLS_WPS"), QStringLiteral("0")).trimmed() != QLatin1String("0");
    for (const RunParamSwitch& s : RunParamSwitches())
        v.switches.push_back(ReadSetting(ini, kSection, s.key, QStringLiteral("0")).trimmed() == QLatin1String("0"));
    bool ok = false;
    v.inputMethod = ReadSetting(ini, kSection, QStringLiteral("IME_chn"), QStringLiteral("0")).trimmed().toInt(&ok);
    // Any text that is not an integer, including an empty value, is turned into -1.
    if (!ok)
        v.inputMethod = -1;
    return v;
}

bool SaveRunParams(const Session& s, const RunParamValues& values)
{
    const QString ini = s.app.settingsFile();
    // Maps ticked to "0" and unticked to "1", the inverse of the usual boolean spelling.
    auto flag = [](bool on) { return on ? QStringLiteral("0") : QStringLiteral("1"); };
    // wpsFirst true becomes flag(false), which is "1"; false becomes "0". This mirrors the test in
    // LoadRunParams.
    bool ok = WriteSetting(ini, kSection, QStringLiteral("XLS_WPS"), flag(!values.wpsFirst));
    const auto& switches = RunParamSwitches();
    for (size_t i = 0; i < switches.size(); ++i)
        ok = WriteSetting(ini, kSection, switches[i].key, flag(i < values.switches.size() && values.switches[i])) && ok;
    // True only when every write, this one included, succeeded.
    return WriteSetting(ini, kSection, QStringLiteral("IME_chn"), QString::number(values.inputMethod)) && ok;
}

} // namespace korvel
