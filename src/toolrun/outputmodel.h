#pragma once

#include "core/outputdiagnostics.h"
#include "core/outputlines.h"
#include "core/segmenttable.h"

#include <QAbstractListModel>
#include <QColor>
#include <QStringList>

// The rows of the Output pane: notes that head the run, the tool's output lines, and the notes
// that close it. Output arrives into the line store at once and is announced to views at show(),
// so that a flood costs one change of the model per showing, not one per line. Only the rows a
// view asks for are decoded.
class OutputModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // True for the rows of a diagnostic, which activate it.
    static constexpr int LinkRole = Qt::UserRole;

    explicit OutputModel(QObject *parent = nullptr, const OutputLines::Limits &limits = OutputLines::Limits());

    // Starts afresh with these notes; relative file names in the output are taken from the folder.
    void start(const QStringList &notes, const QString &workingFolder);
    void setLinkColours(const QColor &error, const QColor &warning);
    void append(QByteArrayView bytes);
    // Announces the output that arrived since the last showing.
    void show();
    // The output has ended: shows the rest of it, then the closing notes.
    void finish(const QStringList &notes);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    const OutputDiagnostics &diagnostics() const { return m_diagnostics; }
    // The assembler's segment tables in the output so far.
    const std::vector<RomMap> &segmentMaps() const { return m_segmentTables.maps(); }
    // The link of a row, or nullptr.
    const OutputDiagnostics::Link *linkAt(int row) const;
    // The rows that show a link's lines, as far as they are still kept.
    int firstRowOf(const OutputDiagnostics::Link &link) const;
    int lastRowOf(const OutputDiagnostics::Link &link) const;
    // The longest row, in characters (roughly: bytes of output), for the width of the view.
    qsizetype widestRow() const;

private:
    enum class Kind { Heading, Dropped, Line, Unfinished, Closing };
    struct Place
    {
        Kind kind;
        qint64 number = 0; // a line's number, or a note's in its list
    };
    Place placeOf(int row) const;
    int firstLineRow() const { return int(m_notes.size()) + (m_droppedShown ? 1 : 0); }
    int rowOfLine(qint64 line) const;
    void showDropped();
    // Rows for the lines completed and the unfinished line since the last showing.
    void showNewRows();
    // A message of several lines becomes a link as its last line completes: its lines shown
    // before, as plain lines, change too.
    void showLinksReachingBack(qint64 shownBefore);

    OutputLines m_lines;
    OutputDiagnostics m_diagnostics;
    SegmentTableReader m_segmentTables;
    QStringList m_notes;        // the notes that head the run
    QStringList m_closingNotes; // shown after the output, once it has ended
    // What views know of: the lines [m_shownFirst, m_shownEnd), whether the note of dropped lines
    // and the unfinished line have rows.
    qint64 m_shownFirst = 0;
    qint64 m_shownEnd = 0;
    bool m_droppedShown = false;
    bool m_unfinishedShown = false;
    QByteArray m_unfinished; // as far as views know it
    QColor m_errorColour;
    QColor m_warningColour;
};
