#include "shell/formabout.h"

#include "platform/designedfont.h"
#include "ui_formabout.h"

#include <QKeyEvent>

TFormAbout *FormAbout = nullptr;

TFormAbout::TFormAbout(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TFormAbout>())
{
    ui->setupUi(this);
    setFont(designedFont());
    ui->Label4->resize(ui->Label4->sizeHint().width(), ui->Label4->height());
    setFixedSize(370, 273);
    // Placed once; afterwards the box keeps the place the user gives it.
    move(276, 170);
    connect(ui->BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

TFormAbout::~TFormAbout()
{
    if (FormAbout == this)
        FormAbout = nullptr;
}

void TFormAbout::keyPressEvent(QKeyEvent *event)
{
    // The box has no cancel button: Esc leaves it open.
    if (event->matches(QKeySequence::Cancel))
        return;
    QDialog::keyPressEvent(event);
}
