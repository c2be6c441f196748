#include "rommap/rommappanel.h"

#include "core/exception.h"
#include "core/linkermap.h"
#include "rommap/rommapview.h"
#include "toolrun/toolsession.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
const QString noTableNote = QStringLiteral(
    "The last run printed no segment table; this map is from an earlier one. "
    "Add -v to huc or hucc, or -s or -S to pceas, to print it.");
} // namespace

RomMapPanel::RomMapPanel(QWidget *parent)
    : QDockWidget(QStringLiteral("ROM map"), parent),
      m_view(new RomMapView),
      m_selector(new QComboBox),
      m_size(new QLabel),
      m_note(new QLabel)
{
    setObjectName(QStringLiteral("RomMapPanel"));
    auto *contents = new QWidget(this);
    auto *layout = new QVBoxLayout(contents);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *top = new QHBoxLayout;
    m_selector->setAccessibleName(QStringLiteral("Image"));
    m_selector->setSizeAdjustPolicy(QComboBox::AdjustToContents);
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
}

QString RomMapPanel::note() const { return m_note->isHidden() ? QString() : m_note->text(); }

std::vector<RomMap> RomMapPanel::linkerMapOf(const CompileReport &report, QStringList &problems) const
{
    if (report.file.isEmpty())
        return {};
    const QFileInfo source(report.file);
    const QString mapFile = source.absoluteDir().filePath(source.completeBaseName() + QStringLiteral(".map"));
    const QFileInfo info(mapFile);
    // A map file the run did not write belongs to another build.
    if (!info.exists() || info.lastModified() < report.started.addSecs(-1))
        return {};
    try {
        RomMap map = readLinkerMap(mapFile);
        map.header = info.fileName();
        return {std::move(map)};
    } catch (const Exception &error) {
        problems << QStringLiteral("%1: %2").arg(mapFile, error.message());
        return {};
    }
}

void RomMapPanel::showCompile(const CompileReport &report)
{
    m_runNotes.clear();
    std::vector<RomMap> maps = report.maps;
    if (maps.empty())
        maps = linkerMapOf(report, m_runNotes);
    if (maps.empty()) {
        if (!m_images.empty()) {
            m_view->setDimmed(true);
            m_runNotes.prepend(noTableNote);
            showImage(m_selector->currentIndex());
        }
        return;
    }
    const QString built = report.file.isEmpty() ? report.workingFolder : report.file;
    const QString chosen = m_selector->currentText();
    m_images.clear();
    for (const RomMap &map : maps) {
        const QString key = RomMapHistory::key(built, map);
        m_images.push_back({map, romMapRows(map, m_history.previous(key))});
        m_history.remember(key, map);
    }
    m_view->setDimmed(false);
    {
        const QSignalBlocker blocker(m_selector);
        m_selector->clear();
        for (size_t i = 0; i < m_images.size(); ++i) {
            const QString title = romMapTitle(m_images[i].map);
            m_selector->addItem(title.isEmpty() ? QStringLiteral("Image %1").arg(i + 1) : title);
        }
        m_selector->setCurrentIndex(std::max(m_selector->findText(chosen), 0));
        m_selector->setVisible(m_images.size() > 1);
    }
    showImage(m_selector->currentIndex());
    if (!m_shownBefore) {
        m_shownBefore = true;
        show();
        raise();
    }
}

void RomMapPanel::showImage(int index)
{
    if (index < 0 || size_t(index) >= m_images.size())
        return;
    const Image &image = m_images[size_t(index)];
    m_view->setRows(image.rows);
    m_size->setText(romSizeText(image.map));
    QStringList notes = m_runNotes;
    if (image.map.totalBytes < 0)
        notes << QStringLiteral("The segment table ends before its total size: the map may be incomplete.");
    notes += image.map.problems;
    m_note->setText(notes.join(u'\n'));
    m_note->setVisible(!notes.isEmpty());
}
