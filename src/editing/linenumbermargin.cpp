/*
 * Keeps margin 0 showing line numbers at a width that fits the line count. fit runs on each
 * linesChanged and resizes only when the number of digits changes. refit forgets the last count so
 * that the next fit measures again.
 */
#include "editing/linenumbermargin.h"

#include <Qsci/qsciscintilla.h>

namespace {
constexpr int margin = 0;
constexpr int fewestDigits = 2;

int digitsOf(int number)
{
    int digits = 1;
    // Counts decimal digits: 9 gives 1, 10 gives 2 and 12345 gives 5; zero and negatives give 1.
    for (; number >= 10; number /= 10)
        ++digits;
    return digits;
}
} // namespace

LineNumberMargin::LineNumberMargin(QsciScintilla *text) : QObject(text), m_text(text)
{
    text->setMarginType(margin, QsciScintilla::NumberMargin);
    text->setMarginLineNumbers(margin, true);
    connect(text, &QsciScintilla::linesChanged, this, &LineNumberMargin::fit);
    refit();
}

void LineNumberMargin::refit()
{
    m_digits = 0;
    fit();
}

void LineNumberMargin::fit()
{
    // At least two digits, so 7 lines give 2 and the width stays the same up to 99 lines.
    const int digits = std::max(fewestDigits, digitsOf(m_text->lines()));
    if (digits == m_digits)
        return;
    m_digits = digits;
    // One digit more than needed leaves a little room on either side of the numbers.
    const QByteArray widest(digits + 1, '9');
    const long width = m_text->SendScintilla(QsciScintilla::SCI_TEXTWIDTH,
                                             static_cast<unsigned long>(QsciScintilla::STYLE_LINENUMBER),
                                             widest.constData());
    m_text->SendScintilla(QsciScintilla::SCI_SETMARGINWIDTHN, static_cast<unsigned long>(margin), width);
}
