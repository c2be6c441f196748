#pragma once

#include <QObject>

class QsciScintilla;

// Line numbers in the text control's first margin, which grows with the number of digits of
// the line count. It measures text only when that number of digits changes, so a change of
// the line count costs next to nothing, also in a file of half a million lines.
class LineNumberMargin : public QObject
{
public:
    explicit LineNumberMargin(QsciScintilla *text);

    // Measures again; for after a change of the margin's font.
    void refit();

private:
    void fit();

    QsciScintilla *m_text;
    int m_digits = 0;
};
