#pragma once

#include <QCollator>
#include <QString>

// What a file or folder of a project is to the Project dock, by its name alone. The kinds are
// listed in this order.
enum class ProjectEntryKind {
    Folder,      // first
    Source,      // what the user edits and make reads: plain
    Other,       // pictures, sounds, data: after the sources
    BuildOutput, // what a build writes: last, dimmed
    Hidden,      // a name that starts with '.': not listed
};

ProjectEntryKind projectEntryKind(const QString &name, bool isFolder);

// Whether the file is an image that an emulator starts: a .pce, a SuperGrafx .sgx or a CD's .cue.
bool isRunnableImage(const QString &name);

// The order of the entries of one folder: by kind, then by name as people read it, digits as
// numbers and letter case aside ("level2.c" before "Level10.c").
class ProjectEntryOrder
{
public:
    ProjectEntryOrder();
    bool lessThan(const QString &a, bool aIsFolder, const QString &b, bool bIsFolder) const;

private:
    QCollator m_collator;
};
