#pragma once

#include "core/errorparser.h"
#include "core/pictureuse.h"
#include "graphics/picturefiles.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

// A directive line of a document with the picture it names, read and checked.
struct PictureLine
{
    int line = 0; // 1-based
    PictureDirectiveLine directive;
    // Where the assembler reads the picture, `..` resolved so that a file outside the project
    // shows as what it is.
    QString path;
    PictureFiles::Reading reading;
    PictureUse use;

    bool takesVideoMemory() const;
};

// Where a document's pictures are looked for.
struct PicturePlaces
{
    QString sourceFolder;
    QStringList includeFolders;
};

// The directive line of a document's line of text, or nothing.
std::optional<PictureLine> pictureOfLine(const QString &text, int line, const PicturePlaces &places,
                                         PictureFiles &files);
// Every directive line of a document's text, in order.
QList<PictureLine> picturesOfText(const QString &text, const PicturePlaces &places, PictureFiles &files);

// The problems of the lines as notes under them.
std::vector<Diagnostic> notesOf(const QList<PictureLine> &pictures, const QString &fileName);

// The video memory the lines' data takes, in 16-bit words.
int videoMemoryWords(const QList<PictureLine> &pictures);
