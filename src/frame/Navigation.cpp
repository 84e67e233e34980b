/*
 * Static navigation tables, plus the helpers that the navigation window uses to draw and open from
 * them. NavSections and NavEntries are function-local statics built once, so the pointers handed
 * out by FindNavSection, FindNavEntry and SectionEntries stay valid for the program's life. Icon
 * and caption rectangles come from a section's layout numbers and a slot i counted from 0. Header
 * and banner texts come from the [Agent] keys of the settings file, and the banner animation is a
 * step counter that the caller feeds back. DecideEntryOpen runs its checks in a fixed order, and
 * the checks are passed in as functions so callers can supply their own.
 */
#include "frame/Navigation.h"

#include "foundation/AppContext.h"
#include "foundation/Prompt.h"
#include "frame/Rights.h"
#include "foundation/Settings.h"
#include "database/MyDBUtils.h"

namespace korvel {

// There are six sections, numbered 1 to 6. Each row's third value (10, 30, 50, 70, 90, 100) is the
// same number that every entry of that section carries as its first rights code.
const std::vector<NavSection>& NavSections()
{
    // The table is built on the first call and never changed afterwards; C++ runs this
    // initialisation once, even with concurrent callers.
    static const std::vector<NavSection> sections = {
        {1, QStringLiteral(" 账 套 管 理"), 10,
         {QStringLiteral("●本部分可以创建账套、复制与接收账套、删除账套、修改账套信息。"),
          QStringLiteral("●一个单位(公司、企业、学校、组织等)的账叫做一个账套。")},
         true, 3, 110, 65, 165, 70, 0, {}, false},
        {2, QStringLiteral(" 基 础 设 置"), 30,
         {QStringLiteral("●本部分的所有模块是完整创建一个账套的必不可少的一部分。"),
          QStringLiteral("●只有设计好了，才能更好地发挥系统的功能。"),
          QStringLiteral("●但是，平时如果需要，也可以随时进行修改；修改时应注意系统的提示，以免误改。")},
         false, 2, 110, 65, 272, 70, 1, {1, 2, 3}, false},
        {3, QStringLiteral("日 常 业 务"), 50,
         {QStringLiteral("●本部分是工作的核心，其中的功能每月周而复始运行。"),
          QStringLiteral("●在运行[期末处理]前应运行[凭证检查]，这样可以保证数据的正确。"),
          QStringLiteral("●[凭证检查]、[期末处理]可以交错、重复运行。")},
         false, 3, 110, 140, 180, 70, 2, {1, 2}, true},
        {4, QStringLiteral("输出：基本"), 70,
         {QStringLiteral("●本部分对财务数据的基本输出需求，如凭证、账簿、报表等，从不同角度进行输出；完整、系统、全面。"),
          QStringLiteral("●输出包含：查询、打印、导出到 Excel 等。"),
          QStringLiteral("●其中：[导出全套账簿报表]可以一次性、按格式导出账、表数据到外部的 Excel 文件，直接打印。")},
         false, 4, 100, 45, 115, 35, 3, {}, false},
        {5, QStringLiteral("输出：增强"), 90,
         {QStringLiteral("●本部分对财务数据的增强输出需求，全方位、多角度透视财务数据：管理中的大部分表格都可以在这里获得。"),
          QStringLiteral("●[12个月表]是科目与月份的二维表，[交叉表]是科目与科目的二维表，而[万能表]则是任意二个要素的二维表。"),
          QStringLiteral("●如果上述表格还无法满足要求，那么[快捷会计报表]可以根据自己定义的公式取数，可以生成几乎任意报表。")},
         false, 3, 110, 65, 165, 70, 4, {}, false},
        {6, QStringLiteral("其他功能"), 100,
         {QStringLiteral("●本部分提供了一些不是系统运行所必须的、但可能有用的功能。"),
          QStringLiteral("●如：[数据备份与恢复]可以全部的财务数据导出到用户指定的位置，如：外部的移动硬盘、U盘等地方；"),
          QStringLiteral("●如：[实用财务小助手]里面提供了通用固定资产折旧计算表等有用电子表格。")},
         false, 3, 110, 45, 165, 35, 5, {}, false},
    };
    return sections;
}

// Rows are grouped by section and numbered from 1 within it. Lookups return the first match, so
// each (section, index) pair must stay unique. Only entries 5-5 and 6-5 ask for a trailing blank
// line.
const std::vector<NavEntry>& NavEntries()
{
    // section, entry, caption, module, rights, picker, hover text, trailing blank line
    static const std::vector<NavEntry> entries = {
        {1, 1, QStringLiteral("创建新账套"), QStringLiteral("TfrmZtAdd"), 10, 11, Picker::None,
         {QStringLiteral("●可在本部分增加新账套，数量不限。"),
          QStringLiteral("●要完整创建一个账套，达到可以输入凭证/登记账簿/产生报表的状态，"),
          QStringLiteral("  除了要完成本模块的[创建账套]外，还需要完成[基础设置]中的所有功能，即："),
          QStringLiteral("  [会计科目设置]、[辅助科目设置]、[初始余额输入]、[期末凭证设置]、[报表设计]。"),
          QStringLiteral("●在[创建账套]中选择系统预设的会计科目可以使后续工作大大简化。")}, false},
        {1, 2, QStringLiteral("复制与接收账套"), QStringLiteral("TfrmZTCopy"), 10, 12, Picker::None,
         {QStringLiteral("●复制账套：从当前系统中一个账套复制出一个新的账套。"),
          QStringLiteral("●接收账套：从另一处Vardel财务系统中接收账套到当前系统。")}, false},
        {1, 3, QStringLiteral("删除或暂停账套"), QStringLiteral("TfrmZtDel"), 10, 15, Picker::None,
         {QStringLiteral("●暂停账套：账套暂停后无法输入数据，但仍可查询打印，需要时可恢复正常；"),
          QStringLiteral("●删除账套：彻底删除其所有数据，今后不可恢复。")}, false},
        {1, 4, QStringLiteral("修改账套启用年月"), QStringLiteral("TfrmZTModiYM"), 10, 19, Picker::All,
         {QStringLiteral("●可以在这里修改账套的启用年月。"),
          QStringLiteral("●修改启用年月必须慎重，因为启用年月影响较大。")}, false},
        {1, 5, QStringLiteral("修改账套信息"), QStringLiteral("TfrmZtModi"), 10, 20, Picker::All,
         {QStringLiteral("●在本部分你可以随时修改账套的一些信息，如单位名称、单位主管、记账人、审核人等信息。"),
          QStringLiteral("●这些信息可能在产生报表时需要(设计报表时你可以引用它们)。")}, false},
        {2, 1, QStringLiteral("会计科目与辅助科目设置"), QStringLiteral("TfrmJcKjFz"), 30, 31, Picker::Active,
         {QStringLiteral("●可在本部分增加、删除、修改或设置会计科目、辅助科目。"),
          QStringLiteral("●这个地方的设置非常重要，它决定了输入凭证时所要求输入数据的详细程度，"),
          QStringLiteral("  以及今后能够输出账簿的详细程度。"),
          QStringLiteral("  比如，对“其他应收款”设置了“单位”核算属性，则系统要求在[辅助科目]"),
          QStringLiteral("  中增加所需的单位名称，以便今后在输入凭证时选择输入。"),
          QStringLiteral("●一般地，在会计科目中应尽量简化，让其仅包含会计科目，而将更详细的信息留给辅助科目核算。"),
          QStringLiteral("  比如，如果你想对“库存商品”科目核算到具体的实物，那么应将该科目的属性"),
          QStringLiteral("  设置为“实物”或“实物加数量”类，然后在[辅助科目设置]中添加所要用到的"),
          QStringLiteral("  具体实物。而不应该将这些实物名称直接输入到“固定资产”科目下！其他类似。"),
          QStringLiteral("●系统已经预设了几类常用的会计科目体系，建议你直接选用，这样可简化后续工作。"),
          QStringLiteral("  但仍可根据需要修改。")}, false},
        {2, 2, QStringLiteral("初始余额输入"), QStringLiteral("TfrmJcYe2"), 30, 38, Picker::Active,
         {QStringLiteral("●本部分要求用户输入账套启用时的一些账簿数据。"),
          QStringLiteral("●如果是年初(即一月份)启用，则只需输入年初余额。"),
          QStringLiteral("●否则，还需要输入启用月月初余额及其累计发生额。"),
          QStringLiteral("●一般地，本部分一旦输入完毕并正确，今后就不必再用到此功能，"),
          QStringLiteral("  因为以后各期余额/月计/累计数据将由系统自动完成。")}, false},
        {2, 3, QStringLiteral("自动生成凭证的设置"), QStringLiteral("TfrmJcAutoPz"), 30, 40, Picker::Active,
         {QStringLiteral("●可以在本部分设置期末自动生成的凭证，如结转销售成本、计算税费、收入结转、支出结转、利润结转等。"),
          QStringLiteral("●系统将在[期末处理]中根据你的设置情况自动产生会计凭证。")}, false},
        {2, 4, QStringLiteral("报表设计"), QStringLiteral("TfrmJcBb"), 30, 43, Picker::Active,
         {QStringLiteral("●本部分对会计报表进行设计，以便今后系统每月自动产生报表。"),
          QStringLiteral("●设计主要是在 Excel 中完成，系统将自动调出 Excel。"),
          QStringLiteral("●可以在其中输入财务函数公式，具体见界面上的说明。"),
          QStringLiteral("●在创建账套时，如果你选择了系统提供的科目体系，系统将自动根据该科目体系设置了相应的报表。"),
          QStringLiteral("●平时可以根据需要随时增/删/改。")}, false},
        {3, 1, QStringLiteral("凭证输入"), QStringLiteral("TfrmPzSr"), 50, 51, Picker::Active,
         {QStringLiteral("●本功能包含了对凭证的增加、删除、修改的功能。"),
          QStringLiteral("●一般要求对记账月(即未结账的那个月份)进行操作；但若需要也可以针对"),
          QStringLiteral("  所有月份进行操作，但应记得完成后续的工作，即[凭证检查]、[期末处理]。"),
          QStringLiteral("●根据你在[会计科目设置]中的设置情况，在输入凭证时，要求输入的数据有所不同。"),
          QStringLiteral("●凭证输入后，即可在[数据输出]中查看总账、明细账等，无需先完成[期末处理]。"),
          QStringLiteral("  但如果需要查看报表，则需先完成[期末处理]。")}, false},
        {3, 2, QStringLiteral("凭证检查"), QStringLiteral("TfrmPzJc"), 50, 57, Picker::Active,
         {QStringLiteral("●本部分可以对所有账套的几乎所有数据进行检测。"),
          QStringLiteral("●可以指出错误，也可以自动修复。"),
          QStringLiteral("●在进行[期末处理]前，应运行该功能，以保证数据的正确。"),
          QStringLiteral("●任何时候都可运行，也建议随时使用。")}, false},
        {3, 3, QStringLiteral("期末处理"), QStringLiteral("TfrmPzQm"), 50, 58, Picker::Active,
         {QStringLiteral("●本部分将由系统自动完成期末结转凭证、结账、产生报表等工作。"),
          QStringLiteral("●如果需要，可以重复运行，而不必先清除上次运行所产生的数据。"),
          QStringLiteral("●系统一般要求处理记账月(即最近未处理的哪个月)数据，"),
          QStringLiteral("  但若需要，也可以处理以前任何一个月的数据。")}, false},
        {4, 1, QStringLiteral("凭证一览表"), QStringLiteral("TfrmScPz1"), 70, 71, Picker::All,
         {QStringLiteral("●此处可以按照条件组合，以一览表方式查询凭证。"),
          QStringLiteral("●也可以打印、导出凭证。")}, false},
        {4, 2, QStringLiteral("凭证相关信息"), QStringLiteral("TfrmScPz4"), 70, 72, Picker::All,
         {QStringLiteral("●在这里可以查询："),
          QStringLiteral("  各月凭证总张数；各月借贷方合计数；各号凭证的借贷方合计数；等等。")}, false},
        {4, 3, QStringLiteral("科目汇总表"), QStringLiteral("TfrmScJd2"), 70, 73, Picker::All,
         {QStringLiteral("●在这里可以查询所有账套的各月科目汇总表，包括："),
          QStringLiteral("  总账科目、明细科目、辅助科目的各月借贷方汇总表。"),
          QStringLiteral("●账套启用年月的初始余额可在“基础设置”－“初始余额输入”中查看。")}, false},
        {4, 4, QStringLiteral("科目借贷余一览表"), QStringLiteral("TfrmScJdy2"), 70, 74, Picker::All,
         {QStringLiteral("●在这里可以查询所有账套的各月科目借贷余一览表，包括："),
          QStringLiteral("  总账科目、明细科目、辅助科目的各月借贷余一览表。"),
          QStringLiteral("●账套启用年月的初始余额可在“基础设置”－“初始余额输入”中查看。")}, false},
        {4, 5, QStringLiteral("总账"), QStringLiteral("TfrmScZz2"), 70, 75, Picker::All,
         {QStringLiteral("●在这里可以查询、打印、导出各账套的总分类账。"),
          QStringLiteral("●按照格式将各账套内的所有凭证、账簿、报表导出到 Excel，请参见[其他功能]-[导出全套凭证账簿报表]。"),
          QStringLiteral("  推荐使用该功能打印各类账簿。")}, false},
        {4, 6, QStringLiteral("明细账(三栏、数量等)"), QStringLiteral("TfrmScMxAndFz"), 70, 76, Picker::All,
         {QStringLiteral("●在这里可以查询、打印、导出各账套的明细分类账（含：三栏、往来、部门、实物数量等）。"),
          QStringLiteral("●按照格式将各账套内的所有凭证、账簿、报表导出到 Excel，请参见[其他功能]-[导出全套凭证账簿报表]。"),
          QStringLiteral("  推荐使用该功能打印各类账簿。")}, false},
        {4, 7, QStringLiteral("明细账(多栏)"), QStringLiteral("TfrmScMx3"), 70, 77, Picker::All,
         {QStringLiteral("●在这里可以查询、导出各账套的多栏明细分类账。"),
          QStringLiteral("●按照格式将各账套内的所有凭证、账簿、报表导出到 Excel，请参见[其他功能]-[导出全套凭证账簿报表]。"),
          QStringLiteral("  推荐使用该功能打印各类账簿。")}, false},
        {4, 8, QStringLiteral("日记账"), QStringLiteral("TfrmScRjz2"), 70, 78, Picker::All,
         {QStringLiteral("●在这里可以查询、打印、导出各账套的日记账。"),
          QStringLiteral("●按照格式将各账套内的所有凭证、账簿、报表导出到 Excel，请参见[其他功能]-[导出全套凭证账簿报表]。"),
          QStringLiteral("  推荐使用该功能打印各类账簿。")}, false},
        {4, 9, QStringLiteral("固定资产盘存表"), QStringLiteral("TfrmScGdzc_pcb"), 70, 79, Picker::All,
         {QStringLiteral("●在这里可以查询固定资产盘存表，其前提是："),
          QStringLiteral("●在 [基础设置]－[会计科目与辅助科目设置] 中对固定资产、累计折旧分别设置了原值、折旧属性。"),
          QStringLiteral("  并输入了需要的固定资产信息。")}, false},
        {4, 10, QStringLiteral("固定资产明细账"), QStringLiteral("TfrmScGdzc_mx"), 70, 80, Picker::All,
         {QStringLiteral("●本部分可以查询固定资产明细账，其和 [输出：基本] 中的固定资产、累计折旧三栏账的区别在于："),
          QStringLiteral("  后者是分别、孤立的，而前者是将两者有机地结合起来，"),
          QStringLiteral("●有原值、折旧、净值；有借方、贷方、余额；有数量、单价。")}, false},
        {4, 11, QStringLiteral("会计报表"), QStringLiteral("TfrmScBb"), 70, 81, Picker::All,
         {QStringLiteral("●在这里可以查询、打印各账套的会计报表。"),
          QStringLiteral("●按照格式将各账套内的所有凭证、账簿、报表导出到 Excel，请参见[其他功能]-[导出全套凭证账簿报表]。"),
          QStringLiteral("  推荐使用该功能打印各类账簿。")}, false},
        {4, 12, QStringLiteral("导出全套凭证账簿报表"), QStringLiteral("TfrmQtExp2"), 70, 82, Picker::None,
         {QStringLiteral("●本部分可以将一部分或所有账套的的所有凭证、总账、明细账、报表，"),
          QStringLiteral("  按照凭证/账簿/报表的格式导出到 Excel。"),
          QStringLiteral("●你可以将这些数据拷贝到其他机器中使用(查询、打印等)，这样就可以完全脱离该系统。")}, false},
        {5, 1, QStringLiteral("科目12个月数据表"), QStringLiteral("TfrmSc12M"), 90, 91, Picker::All,
         {QStringLiteral("●在这里可以查询、导出会计科目、辅助科目分别、或组合的12个月的数据表。"),
          QStringLiteral("●内容可以有：金额、数量金额式；年初余额、月末余额、借方月计、贷方月计、借方累计、贷方累计；"),
          QStringLiteral("  科目可以是：会计科目（一级、二级、三级、四级、全级）、辅助科目、或它们之间的任意组合。"),
          QStringLiteral("●本表千变万化，应有尽有，其格式可以组合出数以百计、甚至千计。")}, false},
        {5, 2, QStringLiteral("科目借贷余交叉表"), QStringLiteral("TfrmScCrossTab"), 90, 92, Picker::None,
         {QStringLiteral("●在这里可以查询、导出会计科目、辅助科目数据的交叉表。"),
          QStringLiteral("●内容可以有：金额、数量金额式；年初余额、月末余额、借方月计、贷方月计、借方累计、贷方累计；"),
          QStringLiteral("  户头、实物、项目、部门、单位。格式可以是：以会计科目或辅助科目作为列名。"),
          QStringLiteral("●本表是“借贷余一览表”的另一种表现形式，可作多种用途。")}, false},
        {5, 3, QStringLiteral("万能汇总统计"), QStringLiteral("TfrmScTotal"), 90, 93, Picker::All,
         {QStringLiteral("●在这里可以按照月、日、凭证号、会计科目、辅助科目等进行分类汇总；"),
          QStringLiteral("●既可以按照一个类别、也可以按照多个类别进行汇总统计；"),
          QStringLiteral("  例如：按照月份、或按照月份＋科目、或按照科目＋数值、或、、、进行汇总统计；"),
          QStringLiteral("●该功能相当于数十个、数百个、甚至上万个分类汇总表。")}, false},
        {5, 4, QStringLiteral("库存表、进销存表"), QStringLiteral("TfrmScJxc"), 90, 94, Picker::All,
         {QStringLiteral("●这里可以查询商品的库存、及进销存情况；"),
          QStringLiteral("●前提是必须对相关科目设置了符合要求的属性，即："),
          QStringLiteral("　记录库存的科目，其属性必须是：实物加数量，记录销售收入的科目，其属性也必须是：实物加数量。")}, false},
        {5, 5, QStringLiteral("快捷会计报表"), QStringLiteral("TfrmQtBB"), 90, 95, Picker::None,
         {QStringLiteral("●在这里，可以利用财务公式设计任意的表，并快速生成结果；"),
          QStringLiteral("●本处表的生成不会先进行结转、结账等任何处理，不影响任何其他地方；"),
          QStringLiteral("●你可以在这里练习报表的设计、生成；也可以在这里设计生成各种实用的报表。")}, true},
        {6, 1, QStringLiteral("账套状态"), QStringLiteral("TfrmScZt"), 100, 101, Picker::None,
         {QStringLiteral("●在这里可以查询所有账套的基本信息，如："),
          QStringLiteral("  账套名称、单位名称、启用年月、记账年月等。")}, false},
        {6, 2, QStringLiteral("运行参数设置"), QStringLiteral("TfrmParams"), 100, 102, Picker::None,
         {QStringLiteral("●在这里可以设置一些运行参数，比如："),
          QStringLiteral("  是否在登录后显示系统导航窗口；是否在凭证输入时提示多借多贷的凭证；"),
          QStringLiteral("  是否在凭证检查功能中检测多借多贷的凭证。")}, false},
        {6, 3, QStringLiteral("数据备份与恢复"), QStringLiteral("TfrmBackUp"), 100, 103, Picker::None,
         {QStringLiteral("●系统的全部数据(包括程序，账套数据等)均保存在你所安装的文件夹中。"),
          QStringLiteral("●你可以将该文件夹备份到其他介质，如优盘，需要时覆盖恢复。"),
          QStringLiteral("●注意：将备份文件夹覆盖恢复，将无法恢复备份日以后的数据。")}, false},
        {6, 4, QStringLiteral("会计科目与辅助科目"), QStringLiteral("TfrmSc2Kms"), 100, 104, Picker::All,
         {QStringLiteral("●在这里可以查询会计科目、辅助科目。"),
          QStringLiteral("●二者可以关联查询。")}, false},
        {6, 5, QStringLiteral("实用财务小助手"), QStringLiteral("TfrmQtXls"), 100, 105, Picker::None,
         {QStringLiteral("●本系统在这里提供一些常用的 Excel表格以供使用。如："),
          QStringLiteral("　如：账簿启用页、固定资产折旧计算表等。"),
          QStringLiteral("●你可以对其增加、删除、修改，以便符合自己的要求。")}, true},
        {6, 6, QStringLiteral("环境检测"), QStringLiteral("TfrmQtChk"), 100, 106, Picker::None,
         {QStringLiteral("●检测你的机器是否满足本系统的要求。"),
          QStringLiteral("●基本要求有：访问数据的组件、Windows Office等。")}, false},
        {6, 7, QStringLiteral("数据清理"), QStringLiteral("TfrmQtClrDB"), 100, 107, Picker::None,
         {QStringLiteral("●清理一些冗余的数据以节省空间。"),
          QStringLiteral("●对数据不构成任何影响。")}, false},
        {6, 8, QStringLiteral("摘要维护"), QStringLiteral("TfrmQtZy"), 100, 108, Picker::None,
         {QStringLiteral("●在输入凭证时，可以点击[保存摘要]将当前行的摘要保存。"),
          QStringLiteral("●在[摘要维护]处，也可以将有用的摘要加以保存。"),
          QStringLiteral("●摘要库主要用于在输入凭证时加以选择，以加快输入速度。")}, false},
    };
    // This returns a reference to the static, so callers may keep pointers to its rows.
    return entries;
}

// A linear search over the six rows; it returns nullptr when no section has that number, for
// example 0 or 7.
const NavSection* FindNavSection(int section)
{
    for (const NavSection& s : NavSections())
        if (s.number == section)
            return &s;
    return nullptr;
}

// Both section and index must match, and the first match wins. It returns nullptr when absent, for
// example (3, 4), since section 3 has three entries.
const NavEntry* FindNavEntry(int section, int index)
{
    for (const NavEntry& e : NavEntries())
        if (e.section == section && e.index == index)
            return &e;
    return nullptr;
}

// The pointers point into the static table and follow table order, which is ascending index as the
// rows are written. An unknown section gives an empty vector.
std::vector<const NavEntry*> SectionEntries(int section)
{
    std::vector<const NavEntry*> out;
    for (const NavEntry& e : NavEntries())
        if (e.section == section)
            out.push_back(&e);
    return out;
}

// Slot i is laid out row by row in a grid of s.columns columns: column i % columns, row i /
// columns. With 3 columns, i = 4 is column 1 of row 1, so left = horizontalGap + kIconSize +
// leftOffset and top = kIconSize + kCaptionHeight + verticalGap + topOffset.
QRect EntryIconRect(const NavSection& s, int i)
{
    const int left = (i % s.columns) * (s.horizontalGap + kIconSize) + s.leftOffset;
    // Each grid row is one icon, its caption and the vertical gap tall, which leaves room for the
    // caption below each icon before the next row starts.
    const int top = (i / s.columns) * (kIconSize + kCaptionHeight + s.verticalGap) + s.topOffset;
    return QRect(left, top, kIconSize, kIconSize);
}

// QRect::bottom() is top + height - 1, so bottom() + 1 places the caption directly below the icon,
// with no gap and no overlap.
QRect EntryCaptionRect(const NavSection& s, int i)
{
    const QRect icon = EntryIconRect(s, i);
    // Centred under the icon, which is narrower than the caption.
    return QRect(icon.center().x() + 1 - kCaptionWidth / 2, icon.bottom() + 1, kCaptionWidth, kCaptionHeight);
}

// One empty line goes between consecutive text lines and, when asked, one after the last line.
// Three lines give five, or six with trailingBlank. An empty text gives an empty list, or a single
// empty line with trailingBlank.
QStringList HelpBoxLines(const QStringList& text, bool trailingBlank)
{
    QStringList out;
    for (int i = 0; i < text.size(); ++i) {
        if (i > 0)
            out << QString();
        out << text[i];
    }
    if (trailingBlank)
        out << QString();
    return out;
}

QStringList GeneralIntroduction()
{
    return {QStringLiteral("●本系统的总体操作流程为："),
            QStringLiteral("  1)先创建一个账套，具体包括以下步骤："),
            QStringLiteral("    在【账套管理】中〖创建账套〗→在【基础设置】中进行〖会计科目设置〗→"),
            QStringLiteral("    〖辅助科目设置〗→〖初始余额输入〗→〖期末凭证设置〗→〖报表设计〗。"),
            QStringLiteral("  2)接着，就可以正式登记凭证，在【日常业务】中进入每月的业务循环，即："),
            QStringLiteral("    〖凭证输入〗→〖凭证检查〗→〖期末处理〗。"),
            QStringLiteral("  3)在【数据输出】中，可对各种账簿、报表进行查询、打印、导出到 Excel；"),
            QStringLiteral("    在【其他功能】中，可按格式将全套凭证、账簿、报表数据导出到 Excel。"),
            QStringLiteral("●你可以增加任意多个账套，步骤同上述；多个账套之间数据独立，互不影响。")};
}

QString PanelHint() { return QStringLiteral("鼠标指向文本时下方有简要说明；点击图标则执行"); }

QStringList DemoLinkText()
{
    return {QStringLiteral("●点击该处让系统自我演示。"),
            QStringLiteral("●该演示真实模仿了手工操作过程中从建账、设置、输入凭证、产生账簿、报表的全部过程，。")};
}

QStringList RemovableDriveLinkText(const QString& installFolder)
{
    // The designed text names a Windows drive and Korvel.exe; here it names this installation.
    return {QStringLiteral("●Ｕ盘使用的说明："),
            QStringLiteral("●软件 [包括程序、所有的数据] 都在所安装的某个文件夹里面；默认的安装文件夹是 ") + installFolder +
                QStringLiteral(" "),
            QStringLiteral("●可以将该文件夹拷贝到Ｕ盘中，然后插入到任何电脑使用 [ 双击里面的 Korvel 即可运行软件 ]。"),
            QStringLiteral("●可以先安装在电脑中使用一段时间，然后拷贝到Ｕ盘中使用；也可以反过来。")};
}

QStringList ManualLinkText()
{
    return {QStringLiteral("●点击该处可以查看操作手册。"),
            QStringLiteral("●在本软件中，也有各种适时帮助，请注意各处界面上的说明，如[操作说明]等。")};
}

// The line breaks are already "\n", which displayText leaves unchanged if the text goes through
// ShowMessage.
QString RemovableDriveMessage()
{
    return QStringLiteral("本软件可直接在 U盘中使用，\n\n具体方法请见软件主界面的：\n\n【其他功能－数据备份与恢复】，有详细说明。");
}

// Each SettingExists and ReadSetting call reopens the file, so each of the five reads sees the
// file as it is at that moment. Absent keys read as empty strings.
AgentInfo ReadAgentInfo(const QString& iniFile)
{
    const QString section = QStringLiteral("Agent");
    AgentInfo a;
    // hasAg1 records presence alone: a line "ag1=" with nothing after it still counts, and this
    // flag is what switches HeaderFromAgent to the user texts.
    a.hasAg1 = SettingExists(iniFile, section, QStringLiteral("ag1"));
    a.ag0 = ReadSetting(iniFile, section, QStringLiteral("ag0"), QString());
    a.ag1 = ReadSetting(iniFile, section, QStringLiteral("ag1"), QString());
    a.ag2 = ReadSetting(iniFile, section, QStringLiteral("ag2"), QString());
    a.ag3 = ReadSetting(iniFile, section, QStringLiteral("ag3"), QString());
    return a;
}

// Without an ag1 key, this line serves as both header and banner.
QString PublisherLine() { return QStringLiteral("Vardel财务系统 —— 单位记账、代理记账的好帮手"); }

// Both texts start as the publisher line and change only when ag1 is present. Example: if ag1 is
// present but empty, ag2 and ag3 are empty and ag0 is "X", the header stays the publisher line and
// the banner becomes the 使用者 prefix followed by X.
HeaderTexts HeaderFromAgent(const AgentInfo& agent)
{
    HeaderTexts t{PublisherLine(), PublisherLine()};
    if (!agent.hasAg1)
        return t;
    // With all three lines empty the header keeps the publisher's line.
    if (!agent.ag1.isEmpty() || !agent.ag2.isEmpty() || !agent.ag3.isEmpty())
        t.header = QStringLiteral("使用者信息\n") + agent.ag1 + QLatin1Char('\n') + agent.ag2 + QLatin1Char('\n') + agent.ag3;
    // The banner is set whenever ag1 exists, even when ag0 is empty, which leaves just the prefix.
    t.banner = QStringLiteral("使用者：") + agent.ag0;
    return t;
}

QString DataRootLine(const QString& userName, const QString& dataRoot)
{
    return QStringLiteral("操作员：") + userName + QStringLiteral("；财务数据所在文件夹：") + dataRoot +
           QStringLiteral("，可点击显示");
}

QString ManualFileName() { return QStringLiteral("Vardel财务系统操作手册.pdf"); }

// This uses the same "\n" breaks as RemovableDriveMessage; the path is inserted as given.
QString ManualMissingMessage(const QString& path)
{
    return QStringLiteral("找不到操作手册：\n\n") + path +
           QStringLiteral("\n\n请向软件的提供者索取该文件，放到上述位置后再点击【操作手册】。");
}

// Each call advances the banner animation one step, with the caller passing back the step of the
// last frame. Steps run from 1 to kBannerSteps and then wrap to 1. A previous step that is out of
// range, such as 0 or a negative number, also restarts at 1.
BannerFrame NextBannerFrame(int previousStep, const QString& bannerText)
{
    BannerFrame f;
    f.step = previousStep >= 1 && previousStep < kBannerSteps ? previousStep + 1 : 1;
    // The frame shows the first step characters. Once step passes the text's length, the whole
    // text shows until the wrap.
    f.text = bannerText.left(f.step);
    // A new colour is flagged once per cycle, on the first frame.
    f.newColour = f.step == 1;
    // Bold switches on at step 25 and off at step 26. A previous step of 24 gives boldChanges and
    // bold both true; a previous step of 25 gives boldChanges true and bold false. All other steps
    // report no change.
    f.boldChanges = f.step == 25 || f.step == 26;
    f.bold = f.step == 25;
    return f;
}

// This builds the production checks. The two lambdas capture a copy of s, so they do not refer to
// the s parameter after this call returns. moduleBuilt is taken from the caller and moved in.
EntryChecks DefaultEntryChecks(const Session& s, std::function<bool(const QString& module)> moduleBuilt)
{
    EntryChecks c;
    // The entry's two rights codes are forwarded to CheckRight for this session.
    c.checkRight = [s](int parentCode, int entryCode) { return CheckRight(s, parentCode, entryCode); };
    // The lambda returns what LoadAccountSetPicker reports for the given includePaused flag; the
    // names it fills are discarded.
    c.accountSetPresent = [s](bool includePaused) {
        DatasetVar registry;
        QStringList names;
        const bool present = LoadAccountSetPicker(registry, names, includePaused, s.app.systemDb(), s.prompt);
        // The registry query is closed before returning, whatever the result, so nothing stays
        // open between checks.
        CloseQuery(registry, true);
        return present;
    };
    c.moduleBuilt = std::move(moduleBuilt);
    return c;
}

// The checks run in order and stop at the first failure: rights first, then an account set when
// the entry's picker needs one, then whether the module exists. So a user without the right gets
// RightRefused even when no account set exists.
EntryOutcome DecideEntryOpen(const Session& s, const NavEntry& entry, const EntryChecks& checks)
{
    if (!checks.checkRight(entry.parentCode, entry.entryCode))
        return EntryOutcome::RightRefused;
    // Picker::None skips the account-set check. Picker::All passes true so that paused sets count,
    // and Picker::Active passes false. For example, 4-1 counts paused sets, 3-1 does not, and 6-2
    // needs no set at all.
    if (entry.picker != Picker::None && !checks.accountSetPresent(entry.picker == Picker::All))
        return EntryOutcome::NoAccountSet;
    // Only this branch shows a message from within this function.
    if (!checks.moduleBuilt(entry.module)) {
        ShowMessage(s.prompt, kNotBuiltMessage);
        return EntryOutcome::NotBuilt;
    }
    return EntryOutcome::Open;
}

} // namespace korvel
