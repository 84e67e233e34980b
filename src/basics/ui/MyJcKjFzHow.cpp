/*
 * Shows a fixed help text on the two ways of adding detail accounts. The text comes from the
 * static helpText, so it can be read without building the dialog, and the constructor places it in
 * a text browser with a close button.
 */
#include "basics/ui/MyJcKjFzHow.h"

#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace korvel {

QString TfrmJcKjFzHow::helpText()
{
    return QStringLiteral(
        "增加明细科目的方法\n"
        "\n"
        "以“应收账款”“应付账款”为例，要按客户或供应商分别核算，有两种方法：\n"
        "\n"
        "方法一：增加真正的下级科目\n"
        "　　用左侧的【增加】按钮，在一级科目下逐个增加明细科目，例如：\n"
        "　　　　1122 001  张三\n"
        "　　　　1122 002  李四\n"
        "　　每个客户都是一个会计科目，有自己的代码，在总账、明细账里各占一行。\n"
        "\n"
        "方法二：设置科目属性，使用辅助科目\n"
        "　　不增加下级科目，而是对科目设置属性，例如：\n"
        "　　　　应收账款　　→　属性设置为【单位】\n"
        "　　　　应付账款　　→　属性设置为【单位】\n"
        "　　然后在右侧的【辅助科目】里，在【单位】类别中把张三、李四等名称增加一次，\n"
        "　　以后所有设置了【单位】属性的科目都可以使用这些名称；\n"
        "　　输入凭证时先选科目，再选名称，并可查看按名称的辅助明细账和余额。\n"
        "\n"
        "如何选择：\n"
        "　　名称固定、数量不多的（例如几个固定的客户分组），适合用方法一；\n"
        "　　名称很多、不断有新名称出现的（例如众多的往来单位、个人），适合用方法二，\n"
        "　　名称只需增加一次，多个科目可以共用，科目表也保持简洁。\n"
        "\n"
        "可以设置的属性共七种：\n"
        "　　[单位]、[户头]、[日记账]、[实物]、[实物加数量]、[项目]、[部门]\n"
        "（另有[固定资产折旧]和[固定资产原值]，用于累计折旧和固定资产科目。）\n"
        "\n"
        "注意：属性只对末级科目起作用；对有下级的科目设置属性，可以设置，但不起作用。");
}

TfrmJcKjFzHow::TfrmJcKjFzHow(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("增加明细科目的方法的详细说明"));
    auto* layout = new QVBoxLayout(this);
    text = new QTextBrowser(this);
    // Plain text keeps the line breaks and full-width indents exactly as written, and nothing in
    // it is read as markup.
    text->setPlainText(helpText());
    layout->addWidget(text);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    layout->addWidget(close, 0, Qt::AlignRight);
    // Closing accepts rather than rejects; there is nothing to save.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(620, 560);
}

} // namespace korvel
