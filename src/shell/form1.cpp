#include "shell/form1.h"

#include "core/projectfiles.h"
#include "debug/debugcontrols.h"
#include "editing/editorwindows.h"
#include "editing/formedit.h"
#include "editing/sourcenavigation.h"
#include "graphics/graphicsdock.h"
#include "graphics/linepictures.h"
#include "graphics/spritesdock.h"
#include "platform/application.h"
#include "platform/designedfont.h"
#include "platform/droppedfiles.h"
#include "platform/messagebox.h"
#include "rommap/rommappanel.h"
#include "toolrun/outputpane.h"
#include "toolrun/toolsession.h"
#include "ui_form1.h"
#include "workspace/projectdock.h"
#include "workspace/recentmenus.h"

#include <QCloseEvent>
#include <QPointer>
#include <QKeyEvent>
#include <QLabel>
#include <QSessionManager>
#include <QStatusBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

TForm1 *Form1 = nullptr;

namespace {
const QRect designedFrame(205, 136, 435, 300);
} // namespace

TForm1::TForm1(QWidget *parent) : QMainWindow(parent), ui(std::make_unique<Ui::TForm1>())
{
    // LoadOptions and the editor windows reach the main window through the global.
    Form1 = this;
    try {
        ui->setupUi(this);
        setFont(designedFont());
        move(designedFrame.topLeft());
        buildStatusLine();
        nameSeparators();
        bindCommands();
        bindMdiKeys();
        // Sees the keys of every widget of this window before the widget claims them.
        qApp->installEventFilter(this);
        setAcceptDrops(true);
        m_editorWindows = new EditorWindows(mdiArea(), this);
        m_editorWindows->setOpenFile([this](const QString &fileName) { return openFile(fileName, KeepOnFailure::No); });
        m_tools = new ToolSession(this, *m_editorWindows, m_commands);
        // The Run menu's debug commands, after the emulator commands.
        m_debug = new DebugControls(this, ui->Run1, *m_editorWindows, m_commands, m_tools);
        m_debug->addWindowItems(ui->Window1);
        addSpritesDock();
        addProjectDock();
        m_navigation = new SourceNavigation(*m_editorWindows, m_commands, this);
        addGraphicsDock();
        m_recent = new RecentMenus(ui->file1, *m_editorWindows, this);
        // Painted at once: the wait for a tool that follows takes a moment before it paints.
        connect(m_tools, &ToolSession::statusMessage, this, [this](const QString &text) {
            ShowStatus(text);
            statusBar()->repaint();
        });
        connect(m_debug, &DebugControls::statusMessage, this, &TForm1::ShowStatus);
        connect(m_tools, &ToolSession::outputTaken, this, [this] { m_stepsFindResults = false; });
        connect(m_tools, &ToolSession::compiled, this, [this](const CompileReport &report) {
            // No panel, not even hidden, until there is a map: the Output pane keeps its room.
            if (!m_romMap && !RomMapPanel::hasMap(report))
                return;
            RomMapPanel *panel = romMapPanel();
            const bool hidden = panel->isHidden();
            panel->showCompile(report);
            // Shown by itself for the first time: nearly half of the width, for its bars.
            if (hidden && !panel->isHidden())
                resizeDocks({m_tools->outputPane(), panel}, {width() * 55 / 100, width() * 45 / 100}, Qt::Horizontal);
        });
        // At logout the session asks first: the same question as at Quit, and Cancel stays.
        connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &session) {
            if (session.allowsInteraction() && !mayQuit())
                session.cancel();
            session.release();
        }, Qt::DirectConnection);
        ui->Option1->setToolTipsVisible(true);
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

void TForm1::addProjectDock()
{
    m_project = new ProjectDock(
        *m_editorWindows, [this](const QString &image) { m_tools->runImage(image, 0); },
        [this](const QString &folder) {
            m_tools->buildFolder(folder);
            // The build saved documents as Save does.
            UpdateModifiedIndicator();
            checkFilesOnDisk();
        },
        this);
    // Hidden until the Window menu shows it: the editor windows keep the room they are given.
    addDockWidget(Qt::LeftDockWidgetArea, m_project);
    // Room for a file name or two of nesting; the editor windows keep the rest.
    resizeDocks({m_project}, {m_project->fontMetrics().averageCharWidth() * 24}, Qt::Horizontal);
    m_project->hide();
    ui->Window1->addAction(m_project->toggleViewAction());
}

void TForm1::addSpritesDock()
{
    // The sources whose load calls can tell the pictures: those of the image's project.
    const QPointer<DebugSession> session = m_debug->session();
    m_sprites = new SpritesDock(
        session, *m_editorWindows, [session] { return session ? sourcesOfImage(session->imageFileName()) : QStringList(); },
        this);
    addDockWidget(Qt::RightDockWidgetArea, m_sprites);
    m_sprites->hide();
    ui->Window1->addAction(m_sprites->toggleViewAction());
}

void TForm1::addGraphicsDock()
{
    m_pictures = new LinePictures(
        *m_editorWindows, [this](TFormEdit *editor) { return m_navigation->includeFolders(editor); }, this);
    m_graphics = new GraphicsDock(*m_editorWindows, *m_pictures, this);
    addDockWidget(Qt::RightDockWidgetArea, m_graphics);
    m_graphics->hide();
    ui->Window1->addAction(m_graphics->toggleViewAction());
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
        // The designed separator is each menu's first; separators added later stay unnamed.
        for (QAction *action : menu->actions()) {
            if (action->isSeparator() && action->objectName().isEmpty()) {
                action->setObjectName(QLatin1String(name));
                break;
            }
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
    bindCommand("Preferences1", &TForm1::Preferences1Click);
    bindCommand("Cut1", &TForm1::Cut1Click);
    bindCommand("Copy1", &TForm1::Copy1Click);
    bindCommand("Paste1", &TForm1::Paste1Click);
    bindCommand("Clear1", &TForm1::Clear1Click);
    bindCommand("Tile1", &TForm1::Tile1Click);
    bindCommand("Cascade1", &TForm1::Cascade1Click);
    bindCommand("Rommap1", &TForm1::Rommap1Click);
    bindCommand("Output1", &TForm1::Output1Click);
    bindCommand("About1", &TForm1::About1Click);
    bindCommand("Smartcompile1", &TForm1::Smartcompile1Click);
    bindCommand("Compileasm1", &TForm1::Compileasm1Click);
    bindCommand("CompileC1", &TForm1::CompileC1Click);
    bindCommand("NextError1", &TForm1::NextError1Click);
    bindCommand("PreviousError1", &TForm1::PreviousError1Click);
    bindCommand("Buildproject1", &TForm1::Buildproject1Click);
    bindCommand("Cleanproject1", &TForm1::Cleanproject1Click);
    bindCommand("Runwithemu01", &TForm1::Runwithemu01Click);
    bindCommand("Runwithemu11", &TForm1::Runwithemu11Click);
    bindCommand("Runwithemu21", &TForm1::Runwithemu21Click);
    bindCommand("Runwithemu31", &TForm1::Runwithemu31Click);
    bindCommand("Runwithemu41", &TForm1::Runwithemu41Click);
    bindCommand("Find1", &TForm1::Find1Click);
    bindCommand("Replace1", &TForm1::Replace1Click);
    bindCommand("Gotoline1", &TForm1::Gotoline1Click);
    bindCommand("Findinfiles1", &TForm1::Findinfiles1Click);
    bindCommand("Gotodefinition1", &TForm1::Gotodefinition1Click);
    bindCommand("Gotosymbol1", &TForm1::Gotosymbol1Click);
    bindCommand("Complete1", &TForm1::Complete1Click);
    bindCommand("Instructionhelp1", &TForm1::Instructionhelp1Click);
}

void TForm1::bindMdiKeys()
{
    // The MDI keys of the window system the program was designed for. They are bound here, not
    // left to the platform's key bindings, which give Ctrl+F4 to an MDI child on some platforms
    // and not on others. As actions of the main window, editors leave them to it like menu keys.
    const auto bindKey = [this](const char *name, QKeyCombination key, auto handler) {
        auto *action = new QAction(this);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(key);
        addAction(action);
        connect(action, &QAction::triggered, this, [handler] { runGuarded(handler); });
    };
    // Through the window's own close path, so that the unsaved-changes question still comes.
    bindKey("CloseWindowKey", Qt::CTRL | Qt::Key_F4, [this] {
        if (QMdiSubWindow *window = mdiArea()->currentSubWindow())
            window->close();
    });
    bindKey("NextWindowKey", Qt::CTRL | Qt::Key_F6, [this] { mdiArea()->activateNextSubWindow(); });
}

bool TForm1::isMenuKey(const QKeyEvent *event) const
{
    const QKeySequence pressed(event->keyCombination());
    // The menu's actions are the main window's own children: no need to search every widget.
    const auto actions = findChildren<QAction *>(Qt::FindDirectChildrenOnly);
    return std::any_of(actions.begin(), actions.end(), [&](const QAction *action) {
        return !action->shortcut().isEmpty()
            && action->shortcut().matches(pressed) == QKeySequence::ExactMatch;
    });
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    // The menu's keys work whatever has the focus: an editor, the Output pane, a bar's field.
    // A text field would claim some for itself (Ctrl+A selects all in a line edit), so it is
    // not offered them, as the framework the program was designed for offers keys to the menu
    // first. The clipboard keys stay with the field that has the focus.
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == this) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool clipboardKey = key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Copy)
            || key->matches(QKeySequence::Paste);
        if (!clipboardKey && isMenuKey(key)) {
            event->ignore();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Back from another program, which may have changed the files.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        checkFilesOnDisk();
}

void TForm1::checkFilesOnDisk()
{
    for (TFormEdit *editor : m_editorWindows->all())
        editor->checkDisk();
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
    return m_editorWindows->active();
}

QMdiArea *TForm1::mdiArea() const
{
    return ui->MdiClient;
}

bool TForm1::mayQuit()
{
    const QList<TFormEdit *> editors = m_editorWindows->all();
    const bool documentsMayGo =
        std::all_of(editors.begin(), editors.end(), [](TFormEdit *editor) { return editor->mayClose(); });
    return documentsMayGo && mayDiscardToolCommands();
}

bool TForm1::mayDiscardToolCommands()
{
    if (!m_settings.changedSinceStored(m_commands))
        return true;
    return mayGoAfter(askSaveToolCommands(m_settings.files().write), [this] {
        SaveOptions();
        return true;
    });
}

void TForm1::showSettingsFiles()
{
    const SettingsFiles files = m_settings.files();
    ui->Loadoptions1->setToolTip(QStringLiteral("Reads the tool commands from %1").arg(files.read));
    ui->Saveoptions1->setToolTip(QStringLiteral("Writes the tool commands to %1").arg(files.write));
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (mayQuit()) {
        // The windows are all there still: they are the session to reopen next time.
        m_recent->rememberSession();
        event->accept();
    } else {
        event->ignore();
    }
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
    Form1->setModifiedIndicator(editor->Modified() ? QStringLiteral("Modified") : QStringLiteral(" "));
}

void TForm1::modifiedChanged()
{
    UpdateModifiedIndicator();
}
