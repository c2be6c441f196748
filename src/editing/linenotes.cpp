#include "editing/linenotes.h"

#include "platform/highlightcolours.h"

#include <Qsci/qsciscintilla.h>

#include <QHash>
#include <QObject>

#include <map>
#include <tuple>

namespace {
// Marker numbers and the margin of the symbols; the line numbers take margin 0.
constexpr int errorMarker = 20;
constexpr int warningMarker = 21;
constexpr int symbolMargin = 1;
constexpr int symbolMarginWidth = 14;
// Styles of the message boxes, far above those of the lexers.
constexpr int errorAnnotationStyle = 120;
constexpr int warningAnnotationStyle = 121;

struct MarkColours
{
    QColor errorSymbol, warningSymbol;
    QColor errorText, errorPaper, warningText, warningPaper;
};

// Readable on the editor's own background, light or dark.
MarkColours markColours(const QPalette &palette)
{
    if (isDarkPalette(palette)) {
        return {QColor(0xff, 0x6b, 0x6b), QColor(0xe6, 0xc4, 0x6a), QColor(0xff, 0xd0, 0xd0),
                QColor(0x4a, 0x1c, 0x1c), QColor(0xf5, 0xe6, 0xb8), QColor(0x45, 0x3a, 0x14)};
    }
    return {QColor(0xc0, 0x10, 0x20), QColor(0xb0, 0x70, 0x00), QColor(0x80, 0x00, 0x10),
            QColor(0xfd, 0xe4, 0xe4), QColor(0x5c, 0x40, 0x00), QColor(0xfb, 0xf0, 0xcc)};
}

void defineMarks(QsciScintilla *text)
{
    const MarkColours colours = markColours(text->palette());
    // Not a circle: a breakpoint is one, in the margin beside.
    text->markerDefine(QsciScintilla::Rectangle, errorMarker);
    text->setMarkerBackgroundColor(colours.errorSymbol, errorMarker);
    text->setMarkerForegroundColor(colours.errorSymbol.darker(140), errorMarker);
    text->markerDefine(QsciScintilla::SmallRectangle, warningMarker);
    text->setMarkerBackgroundColor(colours.warningSymbol, warningMarker);
    text->setMarkerForegroundColor(colours.warningSymbol.darker(140), warningMarker);

    text->setMarginType(symbolMargin, QsciScintilla::SymbolMargin);
    text->setMarginMarkerMask(symbolMargin, (1 << errorMarker) | (1 << warningMarker));
    text->setMarginWidth(symbolMargin, symbolMarginWidth);

    const QFont font = text->font();
    text->SendScintilla(QsciScintilla::SCI_ANNOTATIONSETVISIBLE, QsciScintilla::ANNOTATION_BOXED);
    for (const auto &[style, foreground, background] :
         {std::tuple{errorAnnotationStyle, colours.errorText, colours.errorPaper},
          std::tuple{warningAnnotationStyle, colours.warningText, colours.warningPaper}}) {
        text->SendScintilla(QsciScintilla::SCI_STYLESETFORE, style, foreground);
        text->SendScintilla(QsciScintilla::SCI_STYLESETBACK, style, background);
        text->SendScintilla(QsciScintilla::SCI_STYLESETFONT, style, font.family().toUtf8().constData());
        text->SendScintilla(QsciScintilla::SCI_STYLESETSIZEFRACTIONAL, style,
                            long(font.pointSizeF() * QsciScintilla::SC_FONT_SIZE_MULTIPLIER));
    }
}

// A note in the document: its marker's handle finds its line however the text moved since.
struct PlacedNote
{
    int handle = -1;
    Severity severity = Severity::Error;
    QString message;
};

// The notes of one document, by source; a child of its text control, so it goes with it.
class LineNoteBook : public QObject
{
public:
    explicit LineNoteBook(QsciScintilla *text) : QObject(text) { setObjectName(name()); }

    static LineNoteBook *of(QsciScintilla *text)
    {
        // Found by name: a class without a meta-object of its own is no type qobject_cast knows.
        auto *book = dynamic_cast<LineNoteBook *>(text->findChild<QObject *>(name(), Qt::FindDirectChildrenOnly));
        return book ? book : new LineNoteBook(text);
    }

    static QString name() { return QStringLiteral("lineNoteBook"); }

    QHash<NoteSource, QList<PlacedNote>> notes;
};

void removeNotes(QsciScintilla *text, QList<PlacedNote> &notes)
{
    for (const PlacedNote &note : notes)
        text->markerDeleteHandle(note.handle);
    notes.clear();
}

// Every source's messages under their lines, in the order of the sources; a line's box looks
// like an error's when one of its messages is.
void showMessages(QsciScintilla *text, const LineNoteBook &book)
{
    text->clearAnnotations();
    std::map<int, std::pair<Severity, QStringList>> messages;
    for (const NoteSource source : {NoteSource::Build, NoteSource::Pictures}) {
        for (const PlacedNote &note : book.notes.value(source)) {
            const int line = text->markerLine(note.handle);
            if (line < 0)
                continue; // a handle Scintilla no longer knows
            auto &[severity, lines] = messages.try_emplace(line, note.severity, QStringList()).first->second;
            if (note.severity == Severity::Error)
                severity = Severity::Error;
            lines << note.message;
        }
    }
    for (const auto &[line, message] : messages) {
        const int style = message.first == Severity::Error ? errorAnnotationStyle : warningAnnotationStyle;
        text->annotate(line, message.second.join(u'\n'), style);
    }
    text->setMarginWidth(symbolMargin, messages.empty() ? 0 : symbolMarginWidth);
}
} // namespace

int lineNoteMarker(Severity severity)
{
    return 1 << (severity == Severity::Error ? errorMarker : warningMarker);
}

void clearLineNotes(QsciScintilla *text, NoteSource source)
{
    setLineNotes(text, source, {});
}

void setLineNotes(QsciScintilla *text, NoteSource source, const std::vector<Diagnostic> &notes)
{
    LineNoteBook *book = LineNoteBook::of(text);
    QList<PlacedNote> &placed = book->notes[source];
    if (placed.isEmpty() && notes.empty())
        return;
    removeNotes(text, placed);
    defineMarks(text);
    const int lastLine = std::max(text->lines() - 1, 0);
    QHash<int, QStringList> saidOnLine;
    for (const Diagnostic &diagnostic : notes) {
        const int line = std::clamp(diagnostic.line - 1, 0, lastLine);
        const QString kind = diagnostic.severity == Severity::Error ? QStringLiteral("Error")
                                                                     : QStringLiteral("Warning");
        const QString said = diagnostic.message.isEmpty() ? kind : kind + QStringLiteral(": ") + diagnostic.message;
        // A header included twice, or a make that runs a step again, repeats a message: once
        // is enough for the line.
        QStringList &shown = saidOnLine[line];
        if (shown.contains(said))
            continue;
        shown << said;
        const int handle = text->markerAdd(line, diagnostic.severity == Severity::Error ? errorMarker : warningMarker);
        placed.append({handle, diagnostic.severity, said});
    }
    showMessages(text, *book);
}
