#pragma once

#include "core/spriteloads.h"
#include "emulator/debugsession.h"

#include <QDockWidget>
#include <QPointer>

#include <functional>
#include <optional>

class EditorWindows;
class QComboBox;
class QLabel;
class QTableView;
class SpriteScreen;
class SpriteTableModel;

// The sprites of the game at a stop: the 64 of a video chip in a table, each with the picture the
// emulator drew and the source line its picture comes from when the game's load calls tell it,
// and the screen with a frame around each sprite on it. Read at each stop while the dock is in
// view; a SuperGrafx image has a chooser for its second chip. A row whose picture line is known
// opens that line.
class SpritesDock : public QDockWidget
{
    Q_OBJECT

public:
    // The source files whose load calls and #incspr lines tell where the pictures come from.
    using SourceFiles = std::function<QStringList()>;

    SpritesDock(DebugSession *session, EditorWindows &editors, SourceFiles sources, QWidget *parent = nullptr);

    // Fills the view from a chip's sprites as read at a stop.
    void showSprites(const DebugSession::Sprites &sprites);

    QTableView *table() const { return m_table; }
    SpriteScreen *screen() const { return m_screen; }
    QComboBox *chips() const { return m_chips; }
    QString status() const;

private:
    // Asks the session for the chosen chip's sprites, when paused and in view.
    void refresh();
    void sessionStateChanged(DebugSession::State state);
    void openPictureLine(int row);
    void selectRow(int row);
    int selectedRow() const;

    const SpriteLoads &loads();

    QPointer<DebugSession> m_session; // the debug controls' own, which may go first
    EditorWindows &m_editors;
    SourceFiles m_sources;
    // Read once a session, and again when a source is saved.
    std::optional<SpriteLoads> m_loads;
    QComboBox *m_chips;
    QLabel *m_status;
    SpriteScreen *m_screen;
    QTableView *m_table;
    SpriteTableModel *m_model;
    int m_request = 0; // the last asked: an earlier answer is not shown over it
    // A SuperGrafx game may draw its sprites with either chip: until the user picks one, a stop
    // whose chip shows none on the screen looks at the other once.
    bool m_chipChosen = false;
    bool m_otherChipTried = false;
};
