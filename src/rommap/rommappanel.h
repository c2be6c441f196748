#pragma once

#include "core/rommaprows.h"

#include <QDockWidget>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class RomMapView;
class SymbolFile;
struct CompileReport;

// The ROM map panel: after each compile, the map of each image the run's segment tables (or the
// cc65 linker's map file) describe, with the change since the previous build of the same image.
// It shows itself after the first run that printed a map and stays closed until then. A run
// without a table leaves the last map, dimmed, and says which options print one.
class RomMapPanel : public QDockWidget
{
    Q_OBJECT

public:
    // Opens a source file (absolute) with the caret on a line (1 is the first).
    using OpenSourceLine = std::function<void(const QString &fileName, int line)>;

    explicit RomMapPanel(QWidget *parent = nullptr);
    // Clicks on a bank lead to the source line that placed the bytes there, when the build wrote
    // a debugger symbol file beside the image.
    void setOpenSourceLine(OpenSourceLine open) { m_openSourceLine = std::move(open); }

    void showCompile(const CompileReport &report);
    // Whether the run left a map to show: a segment table, or a linker map file it wrote.
    static bool hasMap(const CompileReport &report);

    RomMapView *view() const { return m_view; }
    QComboBox *selector() const { return m_selector; }
    // The plain line under the selector: problems, a dimmed map's reason.
    QString note() const;

private:
    struct Image
    {
        RomMap map;
        std::vector<RomMapRow> rows;
        std::shared_ptr<const SymbolFile> symbols; // none without a usable symbol file
        QStringList notes;                         // about the symbol file
    };
    void showImage(int index);
    const Image *currentImage() const;
    // The symbol file the run wrote beside the map's image, and what there is to say of it.
    // The image's place in m_images; the symbol file may come later.
    void loadSymbols(size_t index, const CompileReport &report);
    void openSourceAt(int bank, quint32 address) const;
    QString symbolNear(int bank, quint32 address) const;
    // The map of the cc65 linker's map file the run wrote beside the image, if it did.
    std::vector<RomMap> linkerMapOf(const CompileReport &report, QStringList &problems) const;

    RomMapView *m_view;
    QComboBox *m_selector;
    QLabel *m_size;
    QLabel *m_note;
    RomMapHistory m_history;
    std::vector<Image> m_images;
    QStringList m_runNotes; // what the latest run leaves to say, above each image's own problems
    bool m_shownBefore = false;
    int m_shownCompiles = 0; // the runs shown: a symbol file read for an older one is dropped
    OpenSourceLine m_openSourceLine;
};
