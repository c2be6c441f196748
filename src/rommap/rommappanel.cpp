/*
 * Shows the ROM map of each image a compile produced, taken from the run's segment tables or,
 * failing those, from a linker map file the run wrote. showCompile builds one Image per map, with
 * rows compared against the previous map under the same key in m_history, fills the selector and
 * shows the chosen image through showImage. For segment-table maps it also starts reading the
 * symbol file beside each image; the view calls back into symbolNear for tooltips and into
 * openSourceAt on clicks. m_shownCompiles ties each asynchronous symbol read to the run that
 * started it.
 */
#include "rommap/rommappanel.h"

#include "core/compilereport.h"
#include "core/exception.h"
#include "core/linkermap.h"
#include "core/symbolfiles.h"
#include "platform/application.h"
#include "rommap/rommapview.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Why the last run left no map, and what to do about it.
QString noTableNote(const CompileReport &report)
{
    // A failed run is checked before a cleaned one, so a failed clean is reported as a failure.
    if (!report.succeeded)
        return QStringLiteral("The last run failed before it printed a segment table; this map is from an earlier one.");
    if (report.cleaned)
        return QStringLiteral("The project was cleaned; this map is from an earlier build.");
    return QStringLiteral("The last run printed no segment table; this map is from an earlier one. "
                          "Add -v to huc or hucc, or -s or -S to pceas, to print it.");
}
const QString noSymbolsNote = QStringLiteral(
    "For links to the source, add -gA to pceas, or -gC to hucc.");

// A file the run wrote, not one left from an earlier build.
bool writtenBy(const QFileInfo &file, const CompileReport &report)
{
    // Allows one second of difference, so a file stamped slightly before the recorded start still
    // counts as written by this run.
    return file.exists() && file.lastModified() >= report.started.addSecs(-1);
}

// The same offset of a bank in each of the eight pages it may be mapped at, the given page first.
QList<quint16> pagesOf(quint32 address)
{
    // The given address comes first, so a match in the page the click implied wins over the same
    // offset in any other page.
    QList<quint16> addresses{quint16(address)};
    // With banks of 0x2000 bytes, as the eight pages imply, 0xE123 yields 0xE123, then 0x0123,
    // 0x2123, up to 0xC123, skipping the repeat of 0xE123.
    for (quint32 page = 0; page < 0x10000; page += bankBytes) {
        const quint16 other = quint16(page + address % bankBytes);
        if (other != quint16(address))
            addresses << other;
    }
    return addresses;
}
} // namespace

RomMapPanel::RomMapPanel(QWidget *parent)
    : QDockWidget(QStringLiteral("ROM map"), parent),
      m_view(new RomMapView),
      m_selector(new QComboBox),
      m_size(new QLabel),
      m_note(new QLabel)
{
    setObjectName(QStringLiteral("RomMapPanel"));
    // The layouts and the scroll area take ownership of the widgets created in the initialiser
    // list.
    auto *contents = new QWidget(this);
    auto *layout = new QVBoxLayout(contents);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *top = new QHBoxLayout;
    m_selector->setAccessibleName(QStringLiteral("Image"));
    m_selector->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Shown only when a run leaves more than one image to choose from.
    m_selector->hide();
    top->addWidget(m_selector);
    top->addWidget(m_size, 1);
    layout->addLayout(top);
    m_note->setWordWrap(true);
    m_note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_note->hide();
    layout->addWidget(m_note);
    auto *scroll = new QScrollArea;
    scroll->setWidget(m_view);
    scroll->setWidgetResizable(true);
    scroll->setAlignment(Qt::AlignTop);
    layout->addWidget(scroll, 1);
    setWidget(contents);
    connect(m_selector, &QComboBox::currentIndexChanged, this, &RomMapPanel::showImage);
    connect(m_view, &RomMapView::bankPointClicked, this,
            [this](int bank, quint32 address) { runGuarded([&] { openSourceAt(bank, address); }); });
    m_view->setSymbolAt([this](int bank, quint32 address) { return symbolNear(bank, address); });
}

const RomMapPanel::Image *RomMapPanel::currentImage() const
{
    const int index = m_selector->currentIndex();
    // An empty selector reports index -1, and that gives no image.
    return index >= 0 && size_t(index) < m_images.size() ? &m_images[size_t(index)] : nullptr;
}

void RomMapPanel::loadSymbols(size_t index, const CompileReport &report)
{
    Image &image = m_images[index];
    // A map that names no folder is taken to belong to the run's working folder.
    const QString folder = image.map.folder.isEmpty() ? report.workingFolder : image.map.folder;
    QString source = imageNamedBy(image.map.header).source;
    if (source.isEmpty())
        source = report.file;
    if (source.isEmpty())
        return;
    // For an image built from game.c this looks for game.sym; completeBaseName keeps every dot but
    // the last, so a.b.c gives a.b.sym.
    const QFileInfo symbolFile(QDir(folder).filePath(QFileInfo(source).completeBaseName() + QStringLiteral(".sym")));
    if (!writtenBy(symbolFile, report)) {
        image.notes << noSymbolsNote;
        return;
    }
    // A large one is parsed on another thread: the map shows at once, its links once it is read.
    const int shown = m_shownCompiles;
    SymbolFiles::readThen(symbolFile.absoluteFilePath(), this, [this, index, shown](const SymbolFiles::Parsed &symbols) {
        if (shown != m_shownCompiles) // a later run's map replaced this one meanwhile
            return;
        Image &image = m_images[index];
        if (!symbols->isValid()) {
            image.notes << symbols->error();
        } else {
            const QStringList missing = symbols->missingSourceFiles();
            if (!missing.isEmpty()) {
                image.notes << QStringLiteral("The symbol file names %1 source files that do not exist, such as %2.")
                                   .arg(missing.size())
                                   .arg(missing.first());
            }
            image.symbols = symbols;
        }
        // The image is redrawn only if it is still the one selected, so its new notes appear
        // without switching the view away.
        if (m_selector->currentIndex() == int(index))
            showImage(int(index));
    });
}

void RomMapPanel::openSourceAt(int bank, quint32 address) const
{
    const Image *image = currentImage();
    // Does nothing until a symbol file has been read and someone has set a handler to open
    // sources.
    if (!image || !image->symbols || !m_openSourceLine)
        return;
    for (const quint16 candidate : pagesOf(address)) {
        const SourcePlace place = image->symbols->sourceForAddress(bank, candidate);
        // A place whose file is not on disk is skipped, and the next page is tried.
        if (place.isValid() && QFileInfo(place.fileName).isFile()) {
            m_openSourceLine(place.fileName, place.line);
            return;
        }
    }
}

QString RomMapPanel::symbolNear(int bank, quint32 address) const
{
    const Image *image = currentImage();
    if (!image || !image->symbols)
        return QString();
    for (const quint16 candidate : pagesOf(address)) {
        // The given page is searched first, then the same offset in each other page, and the first
        // symbol found is the answer.
        if (const SymbolFileSymbol *symbol = image->symbols->symbolAt(bank, candidate))
            return QString::fromUtf8(symbol->name);
    }
    return QString();
}

QString RomMapPanel::note() const { return m_note->isHidden() ? QString() : m_note->text(); }

namespace {
// The cc65 linker's map file beside the image, if the run wrote one.
QString linkerMapFileOf(const CompileReport &report)
{
    if (report.file.isEmpty())
        return QString();
    const QFileInfo source(report.file);
    // The map file is looked for beside the source file, with the same base name: src/game.s gives
    // src/game.map.
    const QFileInfo mapFile(source.absoluteDir().filePath(source.completeBaseName() + QStringLiteral(".map")));
    // A map file the run did not write belongs to another build.
    return writtenBy(mapFile, report) ? mapFile.absoluteFilePath() : QString();
}
} // namespace

bool RomMapPanel::hasMap(const CompileReport &report)
{
    // Static, so the caller can decide whether to create the panel at all before any panel exists.
    return !report.maps.empty() || !linkerMapFileOf(report).isEmpty();
}

std::vector<RomMap> RomMapPanel::linkerMapOf(const CompileReport &report, QStringList &problems) const
{
    const QString mapFile = linkerMapFileOf(report);
    if (mapFile.isEmpty())
        return {};
    try {
        RomMap map = readLinkerMap(mapFile);
        // The header is the map file's name, which is what the selector's title and later lookups
        // see.
        map.header = QFileInfo(mapFile).fileName();
        return {std::move(map)};
    } catch (const Exception &error) {
        // A linker map that fails to parse becomes a note about the run rather than an error.
        problems << QStringLiteral("%1: %2").arg(mapFile, error.message());
        return {};
    }
}

void RomMapPanel::showCompile(const CompileReport &report)
{
    m_runNotes.clear();
    // Segment tables take precedence; the linker map file is read only when the run printed none.
    std::vector<RomMap> maps = report.maps;
    if (maps.empty())
        maps = linkerMapOf(report, m_runNotes);
    if (maps.empty()) {
        // With no earlier map there is nothing to dim, and the panel stays as it was.
        if (!m_images.empty()) {
            m_view->setDimmed(true);
            m_runNotes.prepend(noTableNote(report));
            showImage(m_selector->currentIndex());
        }
        return;
    }
    const QString built = report.file.isEmpty() ? report.workingFolder : report.file;
    // The previous choice is remembered by its title, so the same image stays selected across
    // builds.
    const QString chosen = m_selector->currentText();
    // Incremented before the images are cleared, so any symbol read still pending from the
    // previous run is dropped on arrival.
    ++m_shownCompiles;
    m_images.clear();
    for (const RomMap &map : maps) {
        const QString key = RomMapHistory::key(built, map);
        // The previous map is fetched before this one is remembered; otherwise the change would be
        // measured against the map itself.
        m_images.push_back({map, romMapRows(map, m_history.previous(key)), nullptr, {}});
        m_history.remember(key, map);
    }
    // Symbol files are read only for maps that came from segment tables; a linker map file never
    // gets them.
    if (!report.maps.empty()) {
        for (size_t i = 0; i < m_images.size(); ++i)
            loadSymbols(i, report);
    }
    m_view->setDimmed(false);
    {
        // Without the blocker each addItem could call showImage; the single call after this block
        // draws the result once.
        const QSignalBlocker blocker(m_selector);
        m_selector->clear();
        for (size_t i = 0; i < m_images.size(); ++i) {
            const QString title = romMapTitle(m_images[i].map);
            m_selector->addItem(title.isEmpty() ? QStringLiteral("Image %1").arg(i + 1) : title);
        }
        // findText gives -1 when the old title is gone, which falls back to the first image.
        m_selector->setCurrentIndex(std::max(m_selector->findText(chosen), 0));
        m_selector->setVisible(m_images.size() > 1);
    }
    showImage(m_selector->currentIndex());
    // Shown and raised only the first time; after that the user's choice to close the panel
    // stands.
    if (!m_shownBefore) {
        m_shownBefore = true;
        show();
        raise();
    }
}

void RomMapPanel::showImage(int index)
{
    // Also called with -1 when the selector is empty.
    if (index < 0 || size_t(index) >= m_images.size())
        return;
    const Image &image = m_images[size_t(index)];
    m_view->setRows(image.rows);
    m_size->setText(romSizeText(image.map));
    QStringList notes = m_runNotes;
    // A negative total marks a segment table that ended before its total line.
    if (image.map.totalBytes < 0)
        notes << QStringLiteral("The segment table ends before its total size: the map may be incomplete.");
    notes += image.map.problems;
    notes += image.notes;
    // The run's notes come first, then the map's own problems, then the symbol-file notes.
    m_note->setText(notes.join(u'\n'));
    m_note->setVisible(!notes.isEmpty());
}
