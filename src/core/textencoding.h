#pragma once

#include <QByteArray>

// How a document's bytes are shown: valid UTF-8 as UTF-8, anything else as 8-bit Latin-1.
// Either way the bytes themselves are kept as they are.
bool isValidUtf8(const QByteArray &bytes);

// The line-end kind that newly typed lines get: the file's first one, LF when it has none.
enum class LineEnd { CrLf, Cr, Lf };
LineEnd firstLineEnd(const QByteArray &bytes);
