/*
 * Chooses which settings file to read and which to write, from whether the file beside the program
 * can be written and which candidate files exist.
 */
#include "core/settingslocation.h"

SettingsFiles chooseSettingsFiles(const SettingsPlaces &places, bool besideProgramWritable,
                                  const std::function<bool(const QString &)> &exists)
{
    if (besideProgramWritable)
        return {places.besideProgram, places.besideProgram};
    const QStringList candidates = QStringList{places.user, places.besideProgram} + places.system;
    for (const QString &candidate : candidates) {
        if (exists(candidate))
            return {candidate, places.user};
    }
    return {places.user, places.user};
}
