#include "prefs/formoption.h"

#include "core/rawtext.h"
#include "core/shellwords.h"
#include "platform/designedfont.h"
#include "ui_formoption.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

TFormOption *FormOption = nullptr;

namespace {
// Set on a field that shows a command's bytes as 8-bit text.
const char *const eightBitProperty = "ostrelEightBit";

// The file that a command runs, or nothing: the whole text when it names a file (a path with
// blanks typed without quotes), else its first word, looked up along PATH when it has no folder.
QString existingProgram(const QString &command)
{
    if (QFileInfo(command).isFile())
        return command;
    const QString program = commandProgram(command);
    if (program.isEmpty())
        return {};
    if (!program.contains(QLatin1Char('/')))
        return QStandardPaths::findExecutable(program);
    return QFileInfo(program).isFile() ? program : QString();
}
} // namespace

TFormOption::TFormOption(ToolCommands &commands, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormOption>()), m_commands(commands)
{
    ui->setupUi(this);
    setFont(designedFont());
    fitLabelsToText();
    setFixedSize(389, 270);
    move(191, 249);

    connect(ui->BitBtnOk, &QPushButton::clicked, this, [this] {
        BitBtnOkClick(ui->BitBtnOk);
        accept();
    });
    connect(ui->BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    bindBrowseButtons();

    showCommands();
}

void TFormOption::showCommands()
{
    const auto show = [](QLineEdit *field, const QString &command) {
        // A command that is not UTF-8 shows as 8-bit text; OK gives its bytes back unchanged.
        field->setProperty(eightBitProperty, holdsRawBytes(command));
        field->setText(rawTextAsLatin1(command));
    };
    show(ui->EditCc, m_commands.CcPath);
    show(ui->EditAs, m_commands.AsPath);
    for (int i = 0; i < 5; ++i)
        show(emulatorFields()[i], m_commands.EmuPath[i]);
}

TFormOption::~TFormOption()
{
    if (FormOption == this)
        FormOption = nullptr;
}

std::array<QLineEdit *, 5> TFormOption::emulatorFields() const
{
    return {ui->EditEmu0, ui->EditEmu1, ui->EditEmu2, ui->EditEmu3, ui->EditEmu4};
}

void TFormOption::fitLabelsToText()
{
    // A label is as wide as its text. A font wider than the designed one would push it under its
    // field, so such a label is narrowed just enough to end where the field begins.
    for (QLabel *label : {ui->Label1, ui->Label2, ui->Label3, ui->Label4, ui->Label5, ui->Label6, ui->Label7}) {
        const int room = label->buddy()->x() - label->x();
        int width = label->sizeHint().width();
        if (width > room) {
            QFont narrowed = label->font();
            narrowed.setStretch(100 * room / width);
            label->setFont(narrowed);
            width = std::min(label->sizeHint().width(), room);
        }
        label->resize(width, label->height());
    }
}

void TFormOption::bindBrowseButtons()
{
    const std::pair<QPushButton *, QLineEdit *> pairs[] = {
        {ui->BitBtn1, ui->EditCc},   {ui->BitBtn7, ui->EditAs},   {ui->BitBtn2, ui->EditEmu0},
        {ui->BitBtn3, ui->EditEmu1}, {ui->BitBtn4, ui->EditEmu2}, {ui->BitBtn5, ui->EditEmu3},
        {ui->BitBtn6, ui->EditEmu4}};
    for (const auto &[button, field] : pairs)
        connect(button, &QPushButton::clicked, this, [this, field = field] { BrowseClick(field); });
}

void TFormOption::StoreOptions()
{
    const auto command = [](const QLineEdit *field) {
        return field->property(eightBitProperty).toBool() ? rawTextFromLatin1(field->text()) : field->text();
    };
    m_commands.CcPath = command(ui->EditCc);
    m_commands.AsPath = command(ui->EditAs);
    for (int i = 0; i < 5; ++i)
        m_commands.EmuPath[i] = command(emulatorFields()[i]);
}

void TFormOption::BitBtnOkClick(QObject *)
{
    StoreOptions();
}

void TFormOption::BrowseClick(QLineEdit *field)
{
    // Start beside the program the field already names; otherwise where the last pick was made.
    const QString program = existingProgram(field->text());
    if (!program.isEmpty())
        OpenDialog1.FileName = QFileInfo(program).absoluteFilePath();
    if (!OpenDialog1.Execute(this))
        return;
    // The field is a command line for the shell: a path with blanks must stay one word.
    // Replaced as if typed, so that Undo in the field brings the old command back.
    field->selectAll();
    field->insert(quotedForShell(OpenDialog1.FileName));
    field->setFocus();
}
