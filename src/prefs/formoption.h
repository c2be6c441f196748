#pragma once

#include "core/toolcommands.h"
#include "platform/filedialog.h"

#include <QDialog>
#include <array>
#include <memory>

class QLineEdit;
namespace Ui { class TFormOption; }

// The options dialog: one field per tool command. Its fields are filled from the commands once,
// when it is made, and are its only state; OK copies them back, anything else closes it without
// a change. Made once at start-up and hidden between showings.
class TFormOption : public QDialog
{
    Q_OBJECT

public:
    // The commands are the main window's; they outlive the dialog.
    TFormOption(ToolCommands &commands, QWidget *parent);
    ~TFormOption() override;

    // Fills the seven fields from the commands, as when the dialog was made.
    void showCommands();
    // Copies the seven fields into the commands, unchanged.
    void StoreOptions();
    void BitBtnOkClick(QObject *sender);

    // Shared by the Browse buttons; remembers where the last pick was made.
    FileDialog OpenDialog1{FileDialog::Mode::Open};

private:
    std::array<QLineEdit *, 5> emulatorFields() const; // EditEmu0..EditEmu4
    void fitLabelsToText();
    void bindBrowseButtons();
    void BrowseClick(QLineEdit *field);

    std::unique_ptr<Ui::TFormOption> ui;
    ToolCommands &m_commands;
};

extern TFormOption *FormOption;
