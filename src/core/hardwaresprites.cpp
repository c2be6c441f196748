/*
 * Parses the emulator's list_sprites JSON answer into HardwareSprite records and places each one
 * on a screenshot. hardwareSpritesFromJson checks the answer as a whole, then reads each entry
 * through readSprite. readSprite uses numberOf and flagOf for the text fields and readSize for the
 * size. The first field that cannot be read ends the read, clears the sprites and names both the
 * entry and the field. screenRect subtracts the screen's origin in the chip's count, which depends
 * on the screenshot's width, and isOnScreen tests that rectangle against the picture.
 */
#include "core/hardwaresprites.h"

#include "core/hexnumbers.h"

#include <QJsonArray>

#include <optional>

namespace {
constexpr int screenLeft = 32;
constexpr int wideScreenLeft = 64; // a 512-pixel-wide screenshot starts further right in the count
constexpr int wideScreenWidth = 512;
constexpr int screenTop = 64;
constexpr qsizetype spritesOfAChip = 64;

// "0A0 (160)": the decimal in brackets; "$5000" or "0A0" alone: hex.
std::optional<qint64> numberOf(const QJsonValue &value)
{
    const QString text = value.toString().trimmed();
    const qsizetype open = text.indexOf(u'(');
    if (open >= 0 && text.endsWith(u')')) {
        // The text between the brackets goes to readNumber, so plain digits there are read as
        // decimal: "0A0 (160)" gives 160.
        const std::optional<WrittenNumber> decimal = readNumber(text.mid(open + 1, text.size() - open - 2));
        return decimal ? std::optional<qint64>(decimal->value) : std::nullopt;
    }
    const bool prefixed = text.startsWith(u'$') || text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    // Bare digits get a '$' so readNumber takes them as hex: "0A0" gives 160, as does "$A0".
    const std::optional<WrittenNumber> hex = readNumber(prefixed ? text : u'$' + text);
    return hex ? std::optional<qint64>(hex->value) : std::nullopt;
}

std::optional<bool> flagOf(const QJsonValue &value)
{
    const QString text = value.toString();
    // Only the exact upper-case words count; "yes" or any other text gives none.
    if (text == QLatin1String("YES"))
        return true;
    if (text == QLatin1String("NO"))
        return false;
    return std::nullopt;
}

// "32x64" as the chip's sizes: 16 or 32 wide, 16, 32 or 64 high.
bool readSize(const QString &text, HardwareSprite &sprite)
{
    const QStringList sides = text.split(u'x');
    bool wide = false;
    bool high = false;
    // value() past the end gives text that fails toInt, so "32" alone is refused without indexing
    // out of range. The sides are stored even when refused; the caller then drops the sprite.
    sprite.width = sides.value(0).toInt(&wide);
    sprite.height = sides.value(1).toInt(&high);
    return sides.size() == 2 && wide && high && (sprite.width == 16 || sprite.width == 32)
        && (sprite.height == 16 || sprite.height == 32 || sprite.height == 64);
}

// One entry, or the name of its first field that cannot be read.
QString readSprite(const QJsonObject &entry, HardwareSprite &sprite)
{
    const QJsonValue index = entry.value("sat_entry");
    // toInt(-1) gives -1 for a number that is not whole, so 2.5 is refused along with negatives
    // and entries past 63.
    if (!index.isDouble() || index.toInt(-1) < 0 || index.toInt() > 63)
        return QStringLiteral("sat_entry");
    sprite.index = index.toInt();
    const std::optional<qint64> x = numberOf(entry.value("sprite_x"));
    const std::optional<qint64> y = numberOf(entry.value("sprite_y"));
    const std::optional<qint64> address = numberOf(entry.value("vram_address"));
    const std::optional<qint64> palette = numberOf(entry.value("palette"));
    // Ten bits: 0 to 1023.
    if (!x || *x < 0 || *x > 0x3FF)
        return QStringLiteral("sprite_x");
    // The emulator lists y with 3 added to the table's 10 bits, as its own debugger shows it.
    if (!y || *y < 0 || *y > 0x3FF + 3)
        return QStringLiteral("sprite_y");
    if (!readSize(entry.value("size").toString(), sprite))
        return QStringLiteral("size");
    // The pattern number's reach (10 bits, 64 words each), wider than one chip's memory.
    if (!address || *address < 0 || *address > 0xFFFF)
        return QStringLiteral("vram_address");
    if (!palette || *palette < 0 || *palette > 15)
        return QStringLiteral("palette");
    // Every number was range-checked above, so these casts cannot narrow.
    sprite.x = int(*x);
    sprite.y = int(*y);
    sprite.patternAddress = quint32(*address);
    sprite.palette = int(*palette);
    const std::optional<bool> hFlip = flagOf(entry.value("h_flip"));
    const std::optional<bool> vFlip = flagOf(entry.value("v_flip"));
    const std::optional<bool> priority = flagOf(entry.value("priority"));
    if (!hFlip)
        return QStringLiteral("h_flip");
    if (!vFlip)
        return QStringLiteral("v_flip");
    if (!priority)
        return QStringLiteral("priority");
    sprite.hFlip = *hFlip;
    sprite.vFlip = *vFlip;
    sprite.priority = *priority;
    return QString();
}
} // namespace

HardwareSprites hardwareSpritesFromJson(const QJsonObject &answer)
{
    HardwareSprites read;
    // An "error" key wins even when the answer also lists sprites.
    if (answer.contains("error")) {
        read.error = answer.value("error").toString();
        return read;
    }
    const QJsonValue list = answer.value("sprites");
    if (!list.isArray()) {
        read.error = QStringLiteral("the answer lists no sprites");
        return read;
    }
    // Each sprite kept is a picture asked for: no more than the chip has.
    if (const qsizetype listed = list.toArray().size(); listed > spritesOfAChip) {
        read.error = QStringLiteral("the answer lists %1 sprites; a video chip has %2").arg(listed).arg(spritesOfAChip);
        return read;
    }
    for (const QJsonValue &value : list.toArray()) {
        HardwareSprite sprite;
        const QString unreadable = readSprite(value.toObject(), sprite);
        if (!unreadable.isEmpty()) {
            // The count of sprites read so far is the failing entry's position: a failing third
            // entry is reported as "sprite 2".
            read.error = QStringLiteral("sprite %1 of the answer has no usable %2").arg(read.sprites.size()).arg(unreadable);
            read.sprites.clear();
            return read;
        }
        read.sprites << sprite;
    }
    return read;
}

QRect screenRect(const HardwareSprite &sprite, int screenWidth)
{
    // On a 512-wide screenshot x 64 lands on column 0; on any other width x 32 does.
    const int left = screenWidth == wideScreenWidth ? wideScreenLeft : screenLeft;
    // A sprite listed at (100, 80) on a 256-wide screenshot lands at (68, 16).
    return QRect(sprite.x - left, sprite.y - screenTop, sprite.width, sprite.height);
}

bool isOnScreen(const HardwareSprite &sprite, const QSize &screen)
{
    // intersects needs real overlap, so a 16-wide sprite at column -16 counts as off screen.
    return screenRect(sprite, screen.width()).intersects(QRect(QPoint(0, 0), screen));
}
