/*
 * Finds the directive lines of a document's text, reads the picture each one names through the
 * caller's PictureFiles cache, and checks how the line uses that picture. picturesOfText feeds
 * every line, numbered from 1, through pictureOfLine. notesOf then turns the resulting lines into
 * editor diagnostics, and videoMemoryWords turns them into a word count.
 */
#include "graphics/documentpictures.h"

#include <QStringView>

bool PictureLine::takesVideoMemory() const
{
    switch (directive.directive) {
    case PictureDirective::Sprites:
    case PictureDirective::Characters:
    case PictureDirective::Tiles:
    case PictureDirective::Bat:
        return true;
    default:
        return false; // palettes go to the colour table; maps and palette numbers stay in the ROM
    }
}

std::optional<PictureLine> pictureOfLine(const QString &text, int line, const PicturePlaces &places,
                                         PictureFiles &files)
{
    // Most lines name no picture: a cheap look before the parse.
    if (!text.contains(QLatin1String("inc"), Qt::CaseInsensitive))
        return std::nullopt;
    const std::optional<PictureDirectiveLine> directive = parsePictureDirective(text);
    if (!directive)
        return std::nullopt;
    PictureLine picture;
    picture.line = line;
    picture.directive = *directive;
    // locate falls back to the name or its first candidate when no file exists, so the path is
    // always set and the read below reports a missing file as its error.
    picture.path = PictureFiles::locate(directive->fileName, places.sourceFolder, places.includeFolders);
    picture.reading = files.read(picture.path);
    // The dereference relies on read never giving a null reading: it returns either a cached
    // shared pointer or a freshly made one.
    picture.use = examinePictureUse(*directive, *picture.reading);
    return picture;
}

QList<PictureLine> picturesOfText(const QString &text, const PicturePlaces &places, PictureFiles &files)
{
    QList<PictureLine> pictures;
    int line = 1;
    // Lines are counted by '\n', so numbers are 1-based and match the text's own lines. An empty
    // text is one empty line and gives no pictures.
    for (const QStringView lineText : QStringView(text).split(u'\n')) {
        if (std::optional<PictureLine> picture = pictureOfLine(lineText.toString(), line, places, files))
            pictures << std::move(*picture);
        ++line;
    }
    return pictures;
}

std::vector<Diagnostic> notesOf(const QList<PictureLine> &pictures, const QString &fileName)
{
    std::vector<Diagnostic> notes;
    for (const PictureLine &picture : pictures) {
        // A line with several problems gives one note for each, all placed at that line.
        for (const auto &[severity, message] : picture.use.problems) {
            Diagnostic note;
            note.file = fileName;
            note.line = picture.line;
            note.severity = severity;
            note.message = message;
            notes.push_back(note);
        }
    }
    return notes;
}

int videoMemoryWords(const QList<PictureLine> &pictures)
{
    int words = 0;
    for (const PictureLine &picture : pictures) {
        // Only the kinds takesVideoMemory accepts count, so palettes and maps add nothing.
        if (picture.takesVideoMemory())
            words += picture.use.region.words;
    }
    return words;
}
