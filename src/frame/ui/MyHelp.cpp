/*
 * Keeps a single help dialog per process in a guarded, function-local static. ShowHelp creates it
 * on first use, loads the requested topic through setTopic and runs it modally. HelpWindow returns
 * the window without creating it.
 */
#include "frame/ui/MyHelp.h"

#include "frame/HelpTopics.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace korvel {

namespace {

QPointer<TfrmHelp>& helpWindow()
{
    // A QPointer becomes null when its window is deleted, so a later ShowHelp would build a new
    // window.
    static QPointer<TfrmHelp> window;
    return window;
}

} // namespace

TfrmHelp::TfrmHelp(QWidget* parent)
    : QDialog(parent, Qt::Tool)
{
    resize(753, 670);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    memo = new QPlainTextEdit(this);
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont f(QStringLiteral("新宋体"));
    f.setPixelSize(15);
    memo->setFont(f);
    QPalette pal = memo->palette();
    pal.setColor(QPalette::Text, Qt::black);
    memo->setPalette(pal);
    layout->addWidget(memo);
    // The window is centred on the primary screen's available area; without a screen it keeps its
    // default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = rect();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
}

void TfrmHelp::setTopic(int topic)
{
    setWindowTitle(QString());
    memo->clear();
    const HelpTopic t = LoadHelpTopic(topic);
    setWindowTitle(t.caption);
    memo->setPlainText(HelpWindowLines(t).join(QLatin1Char('\n')));
}

void ShowHelp(int topic)
{
    QPointer<TfrmHelp>& w = helpWindow();
    if (!w) {
        // The window has no parent, so it outlives any window that opened it. The aboutToQuit
        // connection is made once, together with the window.
        w = new TfrmHelp;
        // Kept until the program ends.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] { delete helpWindow().data(); });
    }
    w->setTopic(topic);
    // exec blocks until the user closes the window.
    w->exec();
}

TfrmHelp* HelpWindow() { return helpWindow().data(); }

} // namespace korvel
