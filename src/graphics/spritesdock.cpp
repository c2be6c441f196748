/*
 * Keeps the Sprites dock in step with the debug session. A pause, a change of chip or the dock
 * coming into view asks the session for the chosen chip's sprites; each ask bumps m_request, as do
 * Idle, Starting and Running, and an answer is shown only if nothing bumped it since. showSprites
 * builds the table rows and the screen's frames together, naming each picture from load calls
 * parsed from the sources once, and again after a save or a new session. On a SuperGrafx image the
 * dock may turn to the other chip by itself once a stop.
 */
#include "graphics/spritesdock.h"

#include "core/exception.h"
#include "core/filestore.h"
#include "core/projectfiles.h"
#include "editing/editorwindows.h"
#include "editing/formedit.h"
#include "graphics/spritescreen.h"
#include "graphics/spritetablemodel.h"
#include "platform/application.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The console's usual screen, for telling what is on it when the emulator gave no screenshot.
constexpr QSize usualScreen(256, 224);
// Side of the row icons; rows are 4 pixels taller.
constexpr int pictureSide = 32;

// Far over any game's source; a bigger file is passed over, not read.
constexpr qint64 maxSourceBytes = qint64(16) << 20;

SpriteLoads loadsOf(const QStringList &fileNames)
{
    SpriteLoads loads;
    for (const QString &fileName : fileNames) {
        try {
            // Read whole up to maxSourceBytes and decoded as UTF-8; a file that throws is left out
            // and the rest still count.
            loads.addSource(fileName, QString::fromUtf8(readWholeFile(fileName, maxSourceBytes)));
        } catch (const Exception &) {
            // A source that cannot be read tells nothing; the others still do.
        }
    }
    return loads;
}

// What the Picture column says, and the line a row opens.
void namePicture(SpriteRow &row, const std::optional<SpritePicture> &picture)
{
    if (!picture) {
        row.pictureName = QStringLiteral("not told by a load call");
        return;
    }
    const bool defined = !picture->definition.fileName.isEmpty();
    row.source = defined ? picture->definition : picture->load;
    row.pictureName = QStringLiteral("%1 — %2%3:%4")
                          .arg(picture->label, defined ? QString() : QStringLiteral("loaded at "),
                               QFileInfo(row.source.fileName).fileName())
                          .arg(row.source.line);
}
} // namespace

SpritesDock::SpritesDock(DebugSession *session, EditorWindows &editors, SourceFiles sources, QWidget *parent)
    : QDockWidget(QStringLiteral("Sprites"), parent), m_session(session), m_editors(editors),
      m_sources(std::move(sources)), m_chips(new QComboBox), m_status(new QLabel), m_screen(new SpriteScreen),
      m_table(new QTableView), m_model(new SpriteTableModel(this))
{
    setObjectName(QStringLiteral("spritesDock"));
    toggleViewAction()->setText(QStringLiteral("&Sprites"));
    m_chips->setObjectName(QStringLiteral("SpritesChip"));
    m_chips->setAccessibleName(QStringLiteral("Video chip"));
    // Index 0 is VDC 1: refresh asks for index + 1.
    m_chips->addItems({QStringLiteral("VDC 1"), QStringLiteral("VDC 2")});
    m_chips->hide();
    m_status->setObjectName(QStringLiteral("SpritesStatus"));
    m_status->setAccessibleName(QStringLiteral("Sprites status"));
    m_status->setWordWrap(true);
    m_table->setObjectName(QStringLiteral("SpritesTable"));
    m_table->setAccessibleName(QStringLiteral("Sprites"));
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setIconSize(QSize(pictureSide, pictureSide));
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(pictureSide + 4);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setStretchLastSection(true);

    auto *top = new QHBoxLayout;
    top->addWidget(m_chips);
    top->addWidget(m_status, 1);
    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(m_screen);
    splitter->addWidget(m_table);
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(splitter, 1);
    setWidget(content);
    setAllowedAreas(Qt::AllDockWidgetAreas);

    connect(m_session, &DebugSession::stateChanged, this, &SpritesDock::sessionStateChanged);
    connect(&editors, &EditorWindows::saved, this, [this] { m_loads.reset(); });
    connect(this, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible)
            refresh();
    });
    // currentIndexChanged comes from any change, the dock's own switch in showSprites too, so it
    // only refreshes; activated comes only from the user's pick, and only that marks the chip as
    // chosen.
    connect(m_chips, &QComboBox::currentIndexChanged, this, &SpritesDock::refresh);
    connect(m_chips, &QComboBox::activated, this, [this] { m_chipChosen = true; });
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { m_screen->setSelectedRow(selectedRow()); });
    connect(m_screen, &SpriteScreen::rowClicked, this, &SpritesDock::selectRow);
    connect(m_table, &QAbstractItemView::activated, this, [this](const QModelIndex &index) { openPictureLine(index.row()); });
    // Set up for the state the session is already in.
    sessionStateChanged(m_session->state());
}

QString SpritesDock::status() const
{
    return m_status->text();
}

void SpritesDock::sessionStateChanged(DebugSession::State state)
{
    switch (state) {
    case DebugSession::State::Idle:
    case DebugSession::State::Starting:
        // Bumped so an answer still on its way is dropped.
        ++m_request;
        m_model->setRows({});
        m_screen->setScreen({}, {});
        m_status->setText(QStringLiteral("Sprites are shown at each stop of a debug session."));
        m_chipChosen = false;
        // Only the SuperGrafx has a second video chip.
        m_chips->setVisible(isSuperGrafxImage(m_session->imageFileName()));
        m_loads.reset();
        // Only a hidden chooser goes back to the first chip; the refresh this fires returns at
        // once, the session not being paused.
        if (m_chips->isHidden())
            m_chips->setCurrentIndex(0);
        break;
    case DebugSession::State::Running:
        ++m_request;
        m_status->setText(m_model->rowCount() > 0
                              ? QStringLiteral("The game runs: the sprites are as they were at the last stop.")
                              : QStringLiteral("The game runs: its sprites are shown at the next stop."));
        break;
    case DebugSession::State::Paused:
        // Each stop may look at the other chip once more.
        m_otherChipTried = false;
        refresh();
        break;
    }
}

void SpritesDock::refresh()
{
    // A hidden dock asks nothing; coming into view refreshes it.
    if (!isVisible() || !m_session || m_session->state() != DebugSession::State::Paused)
        return;
    const int request = ++m_request;
    m_status->setText(QStringLiteral("Reading the sprites..."));
    m_session->readSprites(m_chips->currentIndex() + 1,
                           [self = QPointer<SpritesDock>(this), request](const DebugSession::Sprites &sprites) {
                               if (self && self->m_request == request)
                                   self->showSprites(sprites);
                           });
}

void SpritesDock::showSprites(const DebugSession::Sprites &sprites)
{
    if (!sprites.error.isEmpty()) {
        m_model->setRows({});
        m_screen->setScreen({}, {});
        m_status->setText(QStringLiteral("The emulator gave no sprites of VDC %1: %2").arg(sprites.chip).arg(sprites.error));
        return;
    }
    const QImage screen = QImage::fromData(sprites.screenshot, "PNG");
    // Without a screenshot the usual 256 × 224 still decides which sprites are on the screen and
    // where their frames lie; they are counted in the status, though SpriteScreen draws none
    // without an image.
    const QSize screenSize = screen.isNull() ? usualScreen : screen.size();
    const SpriteLoads &loads = this->loads();
    QList<SpriteRow> rows;
    rows.reserve(sprites.sprites.size());
    QMap<int, QRect> frames;
    for (qsizetype i = 0; i < sprites.sprites.size(); ++i) {
        SpriteRow row;
        row.sprite = sprites.sprites[i];
        // value(i) is empty when fewer pictures than sprites came, leaving that row without an
        // icon.
        const QImage picture = QImage::fromData(sprites.pictures.value(i), "PNG");
        if (!picture.isNull())
            row.picture = QIcon(QPixmap::fromImage(picture));
        row.onScreen = isOnScreen(row.sprite, screenSize);
        // Frames are keyed by the row's place in the list, the same as its table row, so a click
        // on a frame selects that row.
        if (row.onScreen)
            frames.insert(int(i), screenRect(row.sprite, screenSize.width()));
        namePicture(row, loads.pictureAt(sprites.chip, row.sprite.patternAddress));
        rows << row;
    }
    // The same sprite stays selected from one stop to the next.
    const int selected = selectedRow();
    // Taken before setRows, whose reset clears the table's selection; the sprite is then found
    // again by its index.
    const int selectedSprite = selected >= 0 ? m_model->row(selected).sprite.index : -1;
    m_model->setRows(rows);
    m_screen->setScreen(screen, frames);
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_model->row(row).sprite.index == selectedSprite)
            selectRow(row);
    }
    // Nothing on the screen, a chooser the user has not picked from, and no try yet this stop: the
    // other chip is read instead, chip 1 giving index 1 and chip 2 index 0. The index change
    // refreshes with a new request, so this answer's status is skipped; m_otherChipTried stops the
    // two chips trading back and forth.
    if (frames.isEmpty() && m_chips->isVisible() && !m_chipChosen && !m_otherChipTried) {
        m_otherChipTried = true;
        m_chips->setCurrentIndex(sprites.chip == 1 ? 1 : 0); // reads the other chip
        return;
    }
    QString text = QStringLiteral("VDC %1 at this stop: %2 sprites, %3 on the screen.")
                       .arg(sprites.chip)
                       .arg(rows.size())
                       .arg(frames.size());
    if (screen.isNull())
        text += QStringLiteral(" The emulator gave no screenshot.");
    m_status->setText(text);
}

const SpriteLoads &SpritesDock::loads()
{
    // Without a source callback no file is read.
    if (!m_loads)
        m_loads = loadsOf(m_sources ? m_sources() : QStringList());
    return *m_loads;
}

int SpritesDock::selectedRow() const
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void SpritesDock::selectRow(int row)
{
    // The current index as well as the selection, so keyboard moves start from this row; the
    // selection change reaches the screen's highlight through the constructor's connection.
    m_table->setCurrentIndex(m_model->index(row, 0));
    m_table->selectRow(row);
    m_table->scrollTo(m_model->index(row, 0));
}

void SpritesDock::openPictureLine(int row)
{
    const SourceLine &source = m_model->row(row).source;
    // A row with no known line opens nothing.
    if (source.fileName.isEmpty())
        return;
    runGuarded([&] { m_editors.showFile(source.fileName, source.line); });
}
