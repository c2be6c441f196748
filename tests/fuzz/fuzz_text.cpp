// Any bytes as a document: loaded into an editor window and taken back out, they are the same
// bytes; and the UTF-8 check agrees with Qt's own decoder.
#include "editing/formedit.h"
#include "core/textencoding.h"
#include "shell/form1.h"

#include <QApplication>
#include <cstdint>
#include <cstdlib>

namespace {
TFormEdit *editor = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // libFuzzer ends the process with exit(): the application and its window are never torn
    // down, as static objects would be, after Qt's own statics are gone.
    new QApplication(*argc, *argv);
    editor = new TFormEdit(new TForm1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    editor->setTextBytes(bytes);
    if (editor->textBytes() != bytes)
        std::abort();
    if (isValidUtf8(bytes) != (QString::fromUtf8(bytes).toUtf8() == bytes))
        std::abort();
    return 0;
}
