// The Window menu: arranging the editor windows inside the main window's MDI area.
#include "editing/formedit.h"
#include "core/tiling.h"
#include "shell/form1.h"

#include <QMdiArea>
#include <QMdiSubWindow>

void TForm1::Tile1Click(QObject *)
{
    // Stacked one above the other at full width; QMdiArea's own tiling would make a grid.
    // Minimised windows stay where they are.
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *window : mdiArea()->subWindowList()) {
        if (qobject_cast<TFormEdit *>(window->widget()) && !window->isMinimized())
            windows << window;
    }
    const QList<QRect> tiles = horizontalTiles(mdiArea()->viewport()->rect(), int(windows.size()));
    for (int i = 0; i < windows.size(); ++i) {
        if (windows[i]->isMaximized())
            windows[i]->showNormal();
        windows[i]->setGeometry(tiles[i]);
    }
    ShowStatus(QStringLiteral("Tiling windows."));
}

void TForm1::Cascade1Click(QObject *)
{
    mdiArea()->cascadeSubWindows();
    ShowStatus(QStringLiteral("Cascading windows."));
}
