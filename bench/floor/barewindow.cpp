/*
 * Builds the bare floor window and runs it: makeBareWindow fills a QMainWindow with a menu bar
 * from the menus table, three sunken status labels and a QMdiArea as the central widget.
 * addEditorWindow then relies on that QMdiArea to hold one editor as a sub-window, sized when the
 * area has room to three quarters of it. runFloor ties them together, showing the window before
 * the file is read and the editor made, then running the event loop until it ends.
 */
#include "floor/floor.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>

namespace {
struct MenuItem
{
    const char *text; // nullptr: a separator
    const char *shortcut;
};

struct Menu
{
    const char *title;
    std::initializer_list<MenuItem> items;
};

// As many menus, items and shortcuts as Ostrel's menu bar has.
const Menu menus[] = {
    {"&File", {{"&New", ""}, {"&Open...", "F3"}, {"&Save", "F2"}, {"Save &As...", ""}, {"&Close", ""},
               {nullptr, ""}, {"&Quit", "Ctrl+Q"}}},
    {"&Edit", {{"&Cut", "Ctrl+X"}, {"Copy", "Ctrl+C"}, {"Paste", "Ctrl+V"}, {"Clear", ""}}},
    {"&Compile", {{"Smart compile", "F9"}, {nullptr, ""}, {"Compile asm", ""}, {"Compile C", ""}}},
    {"&Run", {{"Run with emu #&0", "Shift+F1"}, {"Run with emu #&1", "Shift+F2"}, {"Run with emu #&2", "Shift+F3"},
              {"Run with emu #&3", "Shift+F4"}, {"Run with emu #&4", "Shift+F5"}}},
    {"&Option", {{"&Preferences ...", "Ctrl+O"}, {nullptr, ""}, {"&Save options", ""}, {"&Load options", ""}}},
    {"&Window", {{"&Tile", ""}, {"&Cascade", ""}}},
    {"&Help", {{"&About ...", "Ctrl+A"}}},
};

void buildMenuBar(QMainWindow *window)
{
    for (const Menu &menu : menus) {
        QMenu *pulldown = window->menuBar()->addMenu(QString::fromUtf8(menu.title));
        for (const MenuItem &item : menu.items) {
            if (!item.text) {
                pulldown->addSeparator();
                continue;
            }
            QAction *action = pulldown->addAction(QString::fromUtf8(item.text));
            // An empty shortcut string makes an empty key sequence, so the item gets no shortcut.
            action->setShortcut(QKeySequence(QString::fromUtf8(item.shortcut)));
        }
    }
}

void buildStatusLine(QMainWindow *window)
{
    for (int i = 0; i < 3; ++i) {
        auto *panel = new QLabel(window->statusBar());
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // The first two panels are 50 px wide; the third gets stretch 1 and takes the rest of the
        // status bar.
        if (i < 2)
            panel->setFixedWidth(50);
        window->statusBar()->addWidget(panel, i == 2 ? 1 : 0);
    }
}
} // namespace

QMainWindow *makeBareWindow()
{
    auto *window = new QMainWindow;
    window->setWindowTitle(QStringLiteral("Floor"));
    window->setGeometry(205, 136, 435, 300);
    buildMenuBar(window);
    buildStatusLine(window);
    window->setCentralWidget(new QMdiArea(window));
    return window;
}

void addEditorWindow(QMainWindow *window, QWidget *editor)
{
    // The cast holds only for windows made by makeBareWindow, whose central widget is the
    // QMdiArea.
    auto *area = static_cast<QMdiArea *>(window->centralWidget());
    QMdiSubWindow *child = area->addSubWindow(editor);
    child->setAttribute(Qt::WA_DeleteOnClose);
    // Sized as Ostrel sizes its editor windows.
    const QSize room = area->viewport()->size();
    // A viewport of 100 px or less either way leaves the child at its own size; a 400x200 viewport
    // gives a 300x150 child.
    if (room.width() > 100 && room.height() > 100)
        child->resize(room * 3 / 4);
    child->show();
    area->setActiveSubWindow(child);
    editor->setFocus();
}

QFont floorFont()
{
    // In points, as QScintilla reads only point sizes: 13 px at 96 dpi, Xvfb's resolution.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // 13 * 72 / 96 gives 9.75 points.
    font.setPointSizeF(13 * 72.0 / 96);
    return font;
}

QByteArray readFloorFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

int runFloor(int argc, char **argv, EditorMaker makeEditor)
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    QMainWindow *window = makeBareWindow();
    window->show();
    addEditorWindow(window, makeEditor(arguments.size() > 1 ? readFloorFile(arguments[1]) : QByteArray()));
    const int code = QApplication::exec();
    // Deleting the window also deletes its MDI area and the editor inside it.
    delete window;
    return code;
}
