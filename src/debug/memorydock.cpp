/*
 * Shows one of the session's memory areas in a MemoryModel and keeps it current. The area list
 * comes from the session's memory areas whenever ProgramData changes. Choosing an area resets the
 * model, giving RAM areas their CPU addresses and symbol names. The RAM areas are copied from the
 * session's work RAM. The others are read asynchronously, only for the rows in view, at each
 * refresh, after a scroll and, while the game runs, on a timer. A byte typed into the model comes
 * back as writeWanted and is written to the session as a whole unit of the area.
 */
#include "debug/memorydock.h"

#include "core/hexnumbers.h"
#include "core/symbolfile.h"
#include "debug/memorymodel.h"
#include "debug/programdata.h"
#include "editing/textfont.h"
#include "emulator/debugsession.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {
constexpr quint32 ramStart = 0x2000;
constexpr int firstRamBank = 0xF8;
const QString workRam = QStringLiteral("WRAM");
const QString zeroPage = QStringLiteral("ZP");

// Areas are looked up by name each time rather than kept, so a session whose area list changed is
// never read with a stale id.
std::optional<DebugSession::MemoryArea> areaNamed(const DebugSession &session, const QString &name)
{
    for (const DebugSession::MemoryArea &area : session.memoryAreas()) {
        if (area.name == name)
            return area;
    }
    return std::nullopt;
}

// The symbols of the game's RAM by their offset in the work RAM (the zero page is its start).
// Where labels share an address, a C variable's (one leading '_') comes first: the library's
// markers beside it ("huc_globals") say less.
QMap<int, QByteArray> ramSymbols(const SymbolFile &symbols, int size)
{
    QMap<int, QList<QByteArray>> byOffset;
    for (const SymbolFileSymbol &symbol : symbols.symbols()) {
        // Banks are laid end to end, 0x2000 bytes each: a symbol in bank firstRamBank at $2098
        // gets offset 0x98, and one in the next bank at $2010 gets 0x2010.
        const int offset = (symbol.bank - firstRamBank) * 0x2000 + int(symbol.address) - int(ramStart);
        if (symbol.bank < firstRamBank || symbol.address < ramStart || symbol.address >= ramStart + 0x2000
            || offset >= size)
            continue;
        QList<QByteArray> &names = byOffset[offset];
        const bool cVariable = symbol.name.startsWith('_') && !symbol.name.startsWith("__");
        // Other names are appended in file order, so a C variable at an address leads the joined
        // list, which the model's tooltip relies on when it takes the first name.
        names.insert(cVariable ? 0 : names.size(), symbol.name);
    }
    QMap<int, QByteArray> joined;
    for (auto it = byOffset.cbegin(); it != byOffset.cend(); ++it)
        joined.insert(it.key(), it.value().join(", "));
    return joined;
}
} // namespace

MemoryDock::MemoryDock(ProgramData &data, QWidget *parent)
    : QDockWidget(QStringLiteral("Memory"), parent), m_data(data), m_areas(new QComboBox),
      m_goTo(new QLineEdit), m_problem(new QLabel), m_view(new QTableView), m_model(new MemoryModel(this))
{
    setObjectName(QStringLiteral("MemoryDock"));
    m_areas->setObjectName(QStringLiteral("MemoryArea"));
    m_areas->setAccessibleName(QStringLiteral("Memory area"));
    m_goTo->setObjectName(QStringLiteral("MemoryGoTo"));
    m_goTo->setAccessibleName(QStringLiteral("Go to address or name"));
    m_goTo->setPlaceholderText(QStringLiteral("Go to: $2098, score"));
    m_view->setObjectName(QStringLiteral("MemoryView"));
    m_view->setAccessibleName(QStringLiteral("Memory"));
    m_view->setModel(m_model);
    m_view->setFont(editorFont());
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    m_problem->setWordWrap(true);
    m_problem->hide();

    auto *content = new QWidget;
    auto *top = new QHBoxLayout;
    top->addWidget(m_areas);
    top->addWidget(m_goTo, 1);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(m_problem);
    layout->addWidget(m_view, 1);
    setWidget(content);
    setAllowedAreas(Qt::AllDockWidgetAreas);

    connect(m_areas, &QComboBox::currentIndexChanged, this, &MemoryDock::areaChosen);
    connect(m_goTo, &QLineEdit::returnPressed, this, [this] { goTo(m_goTo->text()); });
    connect(&m_data, &ProgramData::changed, this, [this] {
        fillAreas();
        refresh();
    });
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, &MemoryDock::readVisibleRows);
    connect(m_model, &MemoryModel::writeWanted, this, [this](int offset, quint8 byte) {
        // The area is looked up again here because the write comes after the edit, and the chosen
        // area may be gone.
        const auto area = areaNamed(*m_data.session(), m_areas->currentText());
        if (!area)
            return;
        // An area of words takes a whole word: the typed byte with its neighbour as read.
        const int first = offset / area->unitSize * area->unitSize;
        QByteArray bytes;
        for (int at = first; at < first + area->unitSize; ++at)
            bytes += char(at == offset ? byte : m_model->byteAt(at));
        m_data.session()->writeMemory(area->id, first, bytes);
        // RAM areas are not read back here; the other areas reread their visible rows so the cells
        // show what the emulator now holds.
        if (area->name != workRam && area->name != zeroPage)
            readVisibleRows();
    });

    m_runningRefresh.setInterval(runningRefreshMs);
    connect(&m_runningRefresh, &QTimer::timeout, this, [this] {
        if (!isVisible() || visibleRegion().isEmpty())
            return; // nothing is read for a dock that no one sees
        // RAM is refreshed through the session's work RAM copy rather than by reading rows.
        if (m_areas->currentText() == workRam || m_areas->currentText() == zeroPage)
            m_data.session()->refreshWorkRam();
        else
            readVisibleRows();
    });
    // The timer runs only in the Running state; paused, stopped and other states stop it.
    connect(m_data.session(), &DebugSession::stateChanged, this, [this](DebugSession::State state) {
        if (state == DebugSession::State::Running)
            m_runningRefresh.start();
        else
            m_runningRefresh.stop();
    });
}

void MemoryDock::fillAreas()
{
    QStringList names;
    for (const DebugSession::MemoryArea &area : m_data.session()->memoryAreas()) {
        // ROM and the backup memory are no game state that changes; they are left to the emulator.
        if (area.name != QLatin1String("ROM"))
            names << area.name;
    }
    QStringList shown;
    for (int i = 0; i < m_areas->count(); ++i)
        shown << m_areas->itemText(i);
    // An unchanged list keeps the choice and the bytes already read, since areaChosen would reset
    // the model.
    if (names == shown)
        return;
    const QString current = m_areas->currentText();
    // Without the blocker, clear and addItems would each call areaChosen; it is called once, after
    // the index is set.
    const QSignalBlocker blocker(m_areas);
    m_areas->clear();
    m_areas->addItems(names);
    // The current area is kept if it is still listed, the first fill starts on WRAM, and a missing
    // name (index -1) falls back to the first area.
    m_areas->setCurrentIndex(qMax(0, int(names.indexOf(current.isEmpty() ? workRam : current))));
    areaChosen();
}

void MemoryDock::areaChosen()
{
    const auto area = areaNamed(*m_data.session(), m_areas->currentText());
    if (!area) {
        m_model->setArea(0, 0, {});
        return;
    }
    const bool ram = area->name == workRam || area->name == zeroPage;
    // Only the RAM areas get addresses from ramStart and symbol names; other areas are numbered
    // from 0.
    m_model->setArea(area->byteSize, ram ? ramStart : 0,
                     ram ? ramSymbols(m_data.session()->symbols(), area->byteSize) : QMap<int, QByteArray>());
    refresh();
}

void MemoryDock::refresh()
{
    const QString name = m_areas->currentText();
    if (name == workRam || name == zeroPage)
        m_model->setBytes(0, m_data.session()->workRam().left(m_model->size()));
    else
        readVisibleRows();
}

void MemoryDock::readVisibleRows()
{
    const auto area = areaNamed(*m_data.session(), m_areas->currentText());
    // RAM areas are filled by refresh from the work RAM copy instead, and an inactive session is
    // not asked.
    if (!area || area->name == workRam || area->name == zeroPage || !m_data.session()->isActive())
        return;
    const int first = qMax(0, m_view->rowAt(0));
    // rowAt gives -1 below the last row, so a short area is read to its end.
    int last = m_view->rowAt(m_view->viewport()->height() - 1);
    if (last < 0)
        last = m_model->rowCount() - 1;
    // Rows 3 to 10 in view read 128 bytes from offset 48.
    const int offset = first * MemoryModel::bytesPerRow;
    const int id = area->id;
    m_data.session()->readMemory(id, offset, (last - first + 1) * MemoryModel::bytesPerRow,
                                 [this, id, offset](const QByteArray &bytes) {
                                     const auto now = areaNamed(*m_data.session(), m_areas->currentText());
                                     // The reply comes later; it is dropped if another area was
                                     // chosen meanwhile.
                                     if (now && now->id == id)
                                         m_model->setBytes(offset, bytes);
                                 });
}

bool MemoryDock::goTo(const QString &where)
{
    const QString text = where.trimmed();
    // An address is written in hex ($2098, 0x2098); anything else is a name.
    const std::optional<WrittenNumber> written = readNumber(text);
    // Only hex counts as an address, so a decimal "10" is taken as a name.
    const bool isNumber = written && written->base == 16 && written->value >= 0;
    const quint64 number = isNumber ? quint64(written->value) : 0;
    int offset = -1;
    QString problem;
    if (isNumber) {
        const quint32 first = m_model->firstAddress();
        // With the model starting at $2000 and 0x2000 bytes, $2098 is offset 0x98; testing number
        // >= first before the subtraction keeps it from wrapping.
        if (number >= first && number - first < quint32(m_model->size()))
            offset = int(number - first);
        else
            problem = QStringLiteral("%1 is not in %2").arg(text, m_areas->currentText());
    } else {
        const WatchPlace place = m_data.place(text);
        if (place.isValid()) {
            // A place's offset is into the work RAM, so WRAM is chosen first; this resets the
            // model through areaChosen before the offset is checked against its size.
            if (m_areas->currentText() != workRam)
                m_areas->setCurrentIndex(m_areas->findText(workRam));
            offset = place.offset;
        } else {
            problem = place.error;
        }
    }
    m_problem->setText(problem);
    m_problem->setVisible(!problem.isEmpty());
    if (offset < 0 || offset >= m_model->size())
        return false;
    // Offset 0x98 is row 9, the ninth byte column.
    const QModelIndex index = m_model->index(offset / MemoryModel::bytesPerRow,
                                             MemoryModel::FirstByteColumn + offset % MemoryModel::bytesPerRow);
    m_view->setCurrentIndex(index);
    m_view->scrollTo(index, QAbstractItemView::PositionAtTop);
    // Scrolling alone may not move the scroll bar, so the newly shown rows are read here too.
    readVisibleRows();
    return true;
}
