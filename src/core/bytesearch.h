#pragma once

#include <QByteArrayView>

// Where a pattern's bytes stand in a text's bytes, found fast enough to search megabytes
// on every key typed: the first start at or after `from` (forward) or the last at or before
// it (backward), comparing ASCII letters without their case when asked, as the text
// control does (other letters keep their case). -1 when there is
// none, or when `from` lies outside the text.
qsizetype findBytes(QByteArrayView text, QByteArrayView pattern, qsizetype from, bool forward, bool ignoreAsciiCase);
