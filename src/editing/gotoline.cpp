/*
 * Turns typed text into a 0-based line clamped to the document and moves the caret there;
 * lineToGoTo only parses and clamps, and goToLine only moves and scrolls.
 */
#include "editing/gotoline.h"

#include <Qsci/qsciscintilla.h>

std::optional<int> lineToGoTo(const QString &typed, int lineCount)
{
    const QString number = typed.trimmed();
    const bool negative = number.startsWith(u'-');
    // A single leading sign is dropped before the digit check, so "+5" and "-5" pass but "--5" and
    // "5-" do not.
    const QStringView digits = QStringView(number).sliced(negative || number.startsWith(u'+') ? 1 : 0);
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    const int lastLine = std::max(lineCount, 1) - 1;
    bool fits = false;
    const qlonglong value = digits.toLongLong(&fits);
    if (negative || (fits && value < 1))
        return 0;
    if (!fits || value - 1 > lastLine)
        return lastLine;
    return int(value - 1);
}

void goToLine(QsciScintilla *text, int line)
{
    text->setCursorPosition(line, 0);
    const long linesOnScreen = text->SendScintilla(QsciScintilla::SCI_LINESONSCREEN);
    text->setFirstVisibleLine(std::max(0, line - int(linesOnScreen / 2)));
}
