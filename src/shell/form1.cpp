#include "shell/form1.h"

#include "editing/formedit.h"
#include "platform/application.h"
#include "ui_form1.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMimeData>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShortcut>
#include <QTimer>

TForm1 *Form1 = nullptr;

namespace {
const QRect designedFrame(205, 136, 435, 300);
} // namespace

QStringList localFiles(const QMimeData *data)
{
    QStringList files;
    if (!data->hasUrls())
        return files;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    return files;
}

TForm1::TForm1(QWidget *parent) : QMainWindow(parent), ui(std::make_unique<Ui::TForm1>())
{
    // LoadOptions and the editor windows reach the main window through the global.
    Form1 = this;
    try {
        ui->setupUi(this);
        move(designedFrame.topLeft());
        buildStatusLine();
        nameSeparators();
        bindCommands();
        bindMdiKeys();
        setAcceptDrops(true);
        LoadOptions();
    } catch (...) {
        Form1 = nullptr;
        throw;
    }
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::buildStatusLine()
{
    static const char *const names[3] = {"Panel0", "Panel1", "Panel2"};
    for (int i = 0; i < 3; ++i) {
        auto *panel = new QLabel(ui->StatusBar1);
        panel->setObjectName(QLatin1String(names[i]));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setIndent(2);
        m_panels[i] = panel;
    }
    m_panels[0]->setText(QStringLiteral("mode"));
    m_panels[0]->setAlignment(Qt::AlignCenter);
    m_panels[0]->setFixedWidth(50);
    m_panels[1]->setFixedWidth(50);
    // A long message is cut at the right end instead of widening the window.
    m_panels[2]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_panels[2]->setMinimumWidth(1);
    ui->StatusBar1->addWidget(m_panels[0]);
    ui->StatusBar1->addWidget(m_panels[1]);
    ui->StatusBar1->addWidget(m_panels[2], 1);
}

void TForm1::nameSeparators()
{
    const std::pair<QMenu *, const char *> separators[] = {
        {ui->file1, "N1"}, {ui->Option1, "N2"}, {ui->Compile1, "N3"}};
    for (const auto &[menu, name] : separators) {
        for (QAction *action : menu->actions()) {
            if (action->isSeparator() && action->objectName().isEmpty())
                action->setObjectName(QLatin1String(name));
        }
    }
}

void TForm1::bindCommand(const char *actionName, void (TForm1::*handler)(QObject *))
{
    auto *action = findChild<QAction *>(QLatin1String(actionName), Qt::FindDirectChildrenOnly);
    Q_ASSERT(action);
    connect(action, &QAction::triggered, this,
            [this, action, handler] { runGuarded([&] { (this->*handler)(action); }); });
}

void TForm1::bindCommands()
{
    bindCommand("New1", &TForm1::New1Click);
    bindCommand("Open1", &TForm1::Open1Click);
    bindCommand("Save1", &TForm1::Save1Click);
    bindCommand("SaveAs1", &TForm1::SaveAs1Click);
    bindCommand("Close1", &TForm1::Close1Click);
    bindCommand("Quit1", &TForm1::Quit1Click);
    bindCommand("Saveoptions1", &TForm1::Saveoptions1Click);
    bindCommand("Loadoptions1", &TForm1::Loadoptions1Click);
    bindCommand("Find1", &TForm1::Find1Click);
    bindCommand("Replace1", &TForm1::Replace1Click);
    bindCommand("Gotoline1", &TForm1::Gotoline1Click);
}

void TForm1::bindMdiKeys()
{
    // The window system's MDI key for the next window; the sub-windows own Ctrl+F4 (close).
    auto *nextKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F6), this);
    connect(nextKey, &QShortcut::activated, mdiArea(), &QMdiArea::activateNextSubWindow);
}

void TForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        // The designed size is the outer size; the frame is known only once a window manager
        // has decorated the window.
        QTimer::singleShot(0, this, &TForm1::placeOuterFrame);
    }
}

void TForm1::placeOuterFrame()
{
    const QSize decoration = frameGeometry().size() - size();
    if (decoration.width() > 0 || decoration.height() > 0)
        resize(designedFrame.size() - decoration);
    move(designedFrame.topLeft());
}

void TForm1::ShowStatus(const QString &text)
{
    m_panels[2]->setText(text);
}

void TForm1::setModifiedIndicator(const QString &text)
{
    m_panels[1]->setText(text);
}

TFormEdit *TForm1::activeEditor() const
{
    QMdiSubWindow *window = mdiArea()->currentSubWindow();
    return window ? qobject_cast<TFormEdit *>(window->widget()) : nullptr;
}

QMdiArea *TForm1::mdiArea() const
{
    return ui->MdiClient;
}

void TForm1::Quit1Click(QObject *)
{
    close();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (mayQuit())
        event->accept();
    else
        event->ignore();
}

void TForm1::dragEnterEvent(QDragEnterEvent *event)
{
    if (!localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent *event)
{
    const QStringList files = localFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    openFiles(files);
}

void UpdateModifiedIndicator()
{
    TFormEdit *editor = Form1 ? Form1->activeEditor() : nullptr;
    if (!editor)
        return;
    Form1->setModifiedIndicator(editor->Modified ? QStringLiteral("Modified") : QStringLiteral(" "));
}
