#pragma once

#include "core/errorparser.h"
#include "core/indexedpicture.h"
#include "core/pictureregions.h"

#include <QList>

// One directive line checked against its picture: what it takes, the palettes it uses and what
// is wrong, before the assembler is ever run.
struct PictureUse
{
    PictureRegion region;
    // The palettes the region's pixels use, or those a palette directive takes.
    QList<int> palettes;
    // Errors the assembler stops at; warnings of a picture it takes but the console shows wrong.
    QList<std::pair<Severity, QString>> problems;
};

// `reading` is the picture the line names as read from its file, or why it could not be.
PictureUse examinePictureUse(const PictureDirectiveLine &line, const PictureReading &reading);
