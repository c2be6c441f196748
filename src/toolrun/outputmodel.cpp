/*
 * Presents a run's output as one flat list of rows. The rows are, in order: heading notes, an
 * optional note counting the lines the store dropped, the kept output lines, an optional row for
 * the line still being written, and the closing notes. append() feeds bytes to the line store and
 * both readers at once, but views learn of new lines only in show() or finish(). m_shownFirst,
 * m_shownEnd and the two shown flags record what views have been told, and rowCount() and
 * placeOf() compute every row from them. start() resets all of that state inside one model reset,
 * so it must come first for each run.
 */
#include "toolrun/outputmodel.h"

#include <QFont>
#include <algorithm>

OutputModel::OutputModel(QObject *parent, const OutputLines::Limits &limits)
    : QAbstractListModel(parent), m_lines(limits)
{
}

void OutputModel::start(const QStringList &notes, const QString &workingFolder)
{
    // Everything between the begin and end of the reset, so views never pair the old counters with
    // the new store.
    beginResetModel();
    m_lines.clear();
    // Both readers start over for the new run, holding its working folder.
    m_diagnostics = OutputDiagnostics(workingFolder);
    m_segmentTables = SegmentTableReader(workingFolder);
    m_notes = notes;
    m_closingNotes.clear();
    m_shownFirst = 0;
    m_shownEnd = 0;
    m_droppedShown = false;
    m_unfinishedShown = false;
    endResetModel();
}

void OutputModel::setLinkColours(const QColor &error, const QColor &warning)
{
    m_errorColour = error;
    m_warningColour = warning;
}

void OutputModel::append(QByteArrayView bytes)
{
    m_lines.append(bytes);
    // The readers catch up with the store at each append, not at show(), so diagnostics() and
    // segmentMaps() need no showing first.
    m_diagnostics.update(m_lines);
    m_segmentTables.update(m_lines);
    // Rows of lines that are gone go at once: no view may ask for them.
    showDropped();
}

void OutputModel::showDropped()
{
    const qint64 first = m_lines.firstLine();
    // Nothing dropped since the last call.
    if (first <= m_shownFirst)
        return;
    const qint64 gone = std::min(first, m_shownEnd) - m_shownFirst;
    if (gone > 0) {
        const int at = firstLineRow();
        // The rows are named before m_shownFirst moves; moving it inside the bracket makes
        // rowCount() already smaller at endRemoveRows().
        beginRemoveRows(QModelIndex(), at, at + int(gone) - 1);
        m_shownFirst += gone;
        endRemoveRows();
    }
    // Lines dropped before they had rows need no removal; jumping here keeps m_shownEnd −
    // m_shownFirst a count of rows.
    m_shownFirst = first;
    m_shownEnd = std::max(m_shownEnd, first);
    // The dropped note sits right after the heading notes; once it exists only its text changes,
    // since the text shows m_shownFirst.
    const int droppedRow = int(m_notes.size());
    if (m_droppedShown) {
        emit dataChanged(index(droppedRow), index(droppedRow));
        return;
    }
    beginInsertRows(QModelIndex(), droppedRow, droppedRow);
    m_droppedShown = true;
    endInsertRows();
}

void OutputModel::show()
{
    showDropped();
    // Taken after dropped rows are settled and before new rows appear: the boundary between rows
    // views already drew and rows about to be inserted.
    const qint64 shownBefore = m_shownEnd;
    showNewRows();
    showLinksReachingBack(shownBefore);
}

void OutputModel::showLinksReachingBack(qint64 shownBefore)
{
    const auto &links = m_diagnostics.links();
    for (auto link = links.rbegin(); link != links.rend() && link->lastLine >= shownBefore; ++link) {
        // Dropped lines have no rows; the change starts at the first kept one.
        const qint64 first = std::max(link->firstLine, m_shownFirst);
        if (first < shownBefore)
            emit dataChanged(index(rowOfLine(first)), index(rowOfLine(shownBefore - 1)));
    }
}

void OutputModel::showNewRows()
{
    // The row just after the last complete line views know, where the unfinished row sits if there
    // is one.
    int at = firstLineRow() + int(m_shownEnd - m_shownFirst);
    const qint64 end = m_lines.endLine();
    const QByteArrayView unfinished = m_lines.unfinishedBytes();
    if (m_unfinishedShown) {
        // No line completed and no partial bytes are left: the unfinished row has nothing to show.
        if (end == m_shownEnd && unfinished.isEmpty()) {
            beginRemoveRows(QModelIndex(), at, at);
            m_unfinishedShown = false;
            endRemoveRows();
            return;
        }
        // Its row shows what came in its place: the line it became, or more of it.
        if (end > m_shownEnd) {
            // The partial line was completed: its row now counts as line m_shownEnd, and later
            // lines and a new partial line are inserted below it.
            ++m_shownEnd;
            m_unfinishedShown = false;
        } else {
            // data() reads this copy, not the store, so the row shows only what views were told.
            m_unfinished = unfinished.toByteArray();
        }
        emit dataChanged(index(at), index(at));
        ++at;
    }
    const bool newUnfinished = !m_unfinishedShown && !unfinished.isEmpty();
    const int newRows = int(end - m_shownEnd) + (newUnfinished ? 1 : 0);
    if (newRows == 0)
        return;
    beginInsertRows(QModelIndex(), at, at + newRows - 1);
    m_shownEnd = end;
    if (newUnfinished) {
        m_unfinishedShown = true;
        m_unfinished = unfinished.toByteArray();
    }
    endInsertRows();
}

void OutputModel::finish(const QStringList &notes)
{
    m_lines.finish();
    // The readers see the finished store once more, and show() announces it, so the closing notes
    // land after the last output row.
    m_diagnostics.update(m_lines);
    m_segmentTables.update(m_lines);
    show();
    const int end = rowCount();
    beginInsertRows(QModelIndex(), end, end + int(notes.size()) - 1);
    m_closingNotes = notes;
    endInsertRows();
}

int OutputModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // Heading notes, the dropped note, shown lines, the unfinished line, closing notes.
    return firstLineRow() + int(m_shownEnd - m_shownFirst) + (m_unfinishedShown ? 1 : 0) + int(m_closingNotes.size());
}

OutputModel::Place OutputModel::placeOf(int row) const
{
    if (row < m_notes.size())
        return {Kind::Heading, row};
    const int lineRow = row - firstLineRow();
    if (lineRow < 0)
        return {Kind::Dropped};
    if (lineRow < m_shownEnd - m_shownFirst)
        return {Kind::Line, m_shownFirst + lineRow};
    const int afterLines = lineRow - int(m_shownEnd - m_shownFirst);
    if (m_unfinishedShown && afterLines == 0)
        return {Kind::Unfinished};
    return {Kind::Closing, afterLines - (m_unfinishedShown ? 1 : 0)};
}

QVariant OutputModel::data(const QModelIndex &index, int role) const
{
    // placeOf() expects a row inside the current layout.
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    const Place place = placeOf(index.row());
    // Only output lines can carry a link; the diagnostics look it up by line number.
    const OutputDiagnostics::Link *link = place.kind == Kind::Line ? m_diagnostics.linkAt(place.number) : nullptr;
    const bool note = place.kind == Kind::Heading || place.kind == Kind::Dropped || place.kind == Kind::Closing;
    switch (role) {
    case Qt::DisplayRole:
        switch (place.kind) {
        case Kind::Heading:
            return m_notes.value(int(place.number));
        case Kind::Dropped:
            // Lines are numbered from 0 for each run, so the first kept line's number is the count
            // dropped before it.
            return QStringLiteral("(\u2026 %1 earlier lines dropped)").arg(m_shownFirst);
        case Kind::Line:
            return m_lines.text(place.number);
        case Kind::Unfinished:
            return OutputLines::decodeUnfinished(m_unfinished);
        case Kind::Closing:
            return m_closingNotes.value(int(place.number));
        }
        break;
    case Qt::FontRole:
        // Notes are bold and links underlined; other rows return no font, and the view keeps its
        // own.
        if (note || link) {
            QFont font;
            font.setBold(note);
            font.setUnderline(link != nullptr);
            return font;
        }
        break;
    case Qt::ForegroundRole:
        if (link)
            return link->diagnostic.severity == Severity::Error ? m_errorColour : m_warningColour;
        break;
    case LinkRole:
        return link != nullptr;
    }
    return QVariant();
}

const OutputDiagnostics::Link *OutputModel::linkAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    const Place place = placeOf(row);
    return place.kind == Kind::Line ? m_diagnostics.linkAt(place.number) : nullptr;
}

int OutputModel::rowOfLine(qint64 line) const
{
    // A line outside the kept range clamps to the nearest shown row, so a partly dropped link
    // still maps to a real row; max() keeps the bounds ordered when no line is shown.
    const qint64 shown = std::clamp(line, m_shownFirst, std::max(m_shownFirst, m_shownEnd - 1));
    return firstLineRow() + int(shown - m_shownFirst);
}

int OutputModel::firstRowOf(const OutputDiagnostics::Link &link) const
{
    return rowOfLine(link.firstLine);
}

int OutputModel::lastRowOf(const OutputDiagnostics::Link &link) const
{
    return rowOfLine(link.lastLine);
}

qsizetype OutputModel::widestRow() const
{
    // In characters, not pixels: the view multiplies by its column width.
    qsizetype widest = m_lines.longestLine();
    for (const QStringList *notes : {&m_notes, &m_closingNotes}) {
        for (const QString &note : *notes)
            widest = std::max(widest, note.size());
    }
    return widest;
}
