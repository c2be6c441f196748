/*
 * Finds the calls and macros that load a label's data to VRAM in C or assembler sources, one line
 * at a time, and the sprite directives that define those labels. addSource gathers both for each
 * file into SpriteLoads, and pictureAt then tells which label a pattern address shows. A load is
 * kept only when its address and count are plain numbers within the video chip's words. A load
 * computed at run time therefore leaves an address unanswered rather than guessed. A sprite count
 * becomes words by multiplying it by 512.
 */
#include "core/spriteloads.h"

#include "core/callarguments.h"
#include "core/hexnumbers.h"
#include "core/pictureregions.h"
#include "core/videomemory.h"

#include <QRegularExpression>

namespace {
// What a sprite-loading call takes in words for each count: the calls of the toolchain's
// libraries count 32x64 groups of eight sprites, 64 words each.
constexpr quint32 wordsPerSpriteGroup = 512;

// Only a number that readNumber accepts, that is not negative and that lies below videoChipWords
// counts; an expression or a name gives nothing.
std::optional<quint32> plainNumber(const QString &text)
{
    const std::optional<WrittenNumber> number = readNumber(text);
    if (!number || number->value < 0 || number->value >= videoChipWords)
        return std::nullopt;
    return quint32(number->value);
}

// A load from its three arguments (address, label, count), when each is plain.
std::optional<VramLoad> loadOf(const QStringList &arguments, bool sprites, bool immediateCount)
{
    // The regular expression is built once; the middle argument must be a whole label, so a load
    // whose source is an expression or a pointer is dropped.
    static const QRegularExpression label(QStringLiteral("^%1$").arg(labelPattern()));
    if (arguments.size() != 3 || !label.match(arguments[1]).hasMatch())
        return std::nullopt;
    QString count = arguments[2];
    // The assembler macros take the count as an immediate operand; without '#' it is read from memory.
    if (immediateCount && !count.startsWith(u'#'))
        return std::nullopt;
    if (immediateCount)
        count.remove(0, 1);
    const std::optional<quint32> address = plainNumber(arguments[0]);
    const std::optional<quint32> number = plainNumber(count);
    // A zero count loads nothing and would cover no address, so such a call is dropped like an
    // unreadable one.
    if (!address || !number || *number == 0)
        return std::nullopt;
    VramLoad load;
    load.firstWord = *address;
    // Example: load_sprites(0x5000, bonk, 2) gives 2 * 512 = 1024 words, covering 0x5000 to
    // 0x53FF.
    load.words = sprites ? *number * wordsPerSpriteGroup : *number;
    load.label = arguments[1];
    return load;
}

std::optional<VramLoad> cLoadOnLine(const QString &line)
{
    // The lookbehind keeps a longer name such as my_load_vram or obj.load_vram from matching;
    // group 1 marks the sgx_ forms, and group 2 tells sprites from vram.
    static const QRegularExpression call(QStringLiteral(R"((?<![\w.$])(sgx_)?load_(vram|sprites)\s*\()"));
    const qsizetype comment = line.indexOf(QLatin1String("//"));
    // Everything from the first // on is dropped before matching, so a commented-out call is not
    // found.
    const QString code = comment < 0 ? line : line.left(comment);
    const QRegularExpressionMatch match = call.match(code);
    if (!match.hasMatch())
        return std::nullopt;
    // The arguments are read from just after the opening parenthesis up to the ')' that closes the
    // call.
    const WrittenArguments written = splitArguments(QStringView(code).mid(match.capturedEnd()), u')');
    if (!written.ended)
        return std::nullopt; // a call that goes on on the next line
    std::optional<VramLoad> load = loadOf(written.arguments, match.captured(2) == u"sprites", false);
    // Only an sgx_ form goes to chip 2; every other load keeps the default chip 1.
    if (load && match.capturedLength(1) > 0)
        load->chip = 2;
    return load;
}

std::optional<VramLoad> assemblerLoadOnLine(const QString &line)
{
    // The macro must follow whitespace, with an optional label at the start of the line before it;
    // a macro name at column 0 is taken for a label and does not match.
    static const QRegularExpression macro(
        QStringLiteral(R"(^(?:%1:?)?\s+(vload|load_sprites)\s+)").arg(labelPattern()));
    const QRegularExpressionMatch use = macro.match(line);
    if (!use.hasMatch())
        return std::nullopt;
    // The operands run to a ';' comment or to the end of the line.
    const WrittenArguments written = splitArguments(QStringView(line).mid(use.capturedEnd()), u';');
    // Only the assembler macros require the '#' before the count.
    return loadOf(written.arguments, use.captured(1) == u"load_sprites", true);
}
} // namespace

QList<VramLoad> findVramLoads(const QString &text, SourceLanguage language)
{
    QList<VramLoad> loads;
    if (language == SourceLanguage::None)
        return loads;
    // Each line is checked alone, and at most one load, the first match, is taken from it.
    const auto loadOnLine = language == SourceLanguage::C ? cLoadOnLine : assemblerLoadOnLine;
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        if (std::optional<VramLoad> load = loadOnLine(lines[i])) {
            // Lines are numbered from 1, as VramLoad and SourceLine expect.
            load->line = i + 1;
            loads << *load;
        }
    }
    return loads;
}

void SpriteLoads::addSource(const QString &fileName, const QString &text)
{
    // The language comes from the file's extension; a file of neither language adds no loads but
    // is still searched for sprite directives.
    for (const VramLoad &call : findVramLoads(text, languageOfFile(fileName)))
        m_loads.append({call, fileName});
    // An assembler label may stand on a line of its own, just before its directive.
    static const QRegularExpression labelLine(QStringLiteral(R"(^(%1):?\s*(;.*)?$)").arg(labelPattern()));
    const QStringList lines = text.split(u'\n');
    QString labelAbove;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        const std::optional<PictureDirectiveLine> directive = parsePictureDirective(line);
        if (directive && directive->directive == PictureDirective::Sprites) {
            // A directive without a label of its own takes the label that stood alone on the line
            // just above it. For example, a line holding only `bonk:` followed by a label-less
            // sprites directive records bonk at the directive's line.
            const QString label = directive->label.isEmpty() ? labelAbove : directive->label;
            if (!label.isEmpty())
                m_definitions.append({label, {fileName, i + 1}});
        }
        const QRegularExpressionMatch alone = labelLine.match(line);
        // labelAbove holds only the label of the line directly before. Any other line in between
        // clears it, even a blank one.
        labelAbove = alone.hasMatch() ? alone.captured(1) : QString();
    }
}

// Walks every load in the order added. The first load that covers the address supplies the load
// place. Later loads with the same label are accepted, and one with a different label makes the
// answer unknown.
std::optional<SpritePicture> SpriteLoads::pictureAt(int chip, quint32 patternAddress) const
{
    const Load *found = nullptr;
    for (const Load &load : m_loads) {
        if (!load.call.covers(chip, patternAddress))
            continue;
        // Two labels loaded over the same words: which one is there now, no source says.
        if (found && found->call.label != load.call.label)
            return std::nullopt;
        if (!found)
            found = &load;
    }
    if (!found)
        return std::nullopt;
    SpritePicture picture{found->call.label, {found->fileName, found->call.line}, {}};
    // The definition stays empty unless a sprites directive for the label was seen; the first one
    // recorded is used.
    for (const auto &[label, place] : m_definitions) {
        if (label == picture.label) {
            picture.definition = place;
            break;
        }
    }
    return picture;
}
