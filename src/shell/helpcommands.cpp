// Help > About: the About box, modal, made once at start-up.
#include "shell/form1.h"
#include "shell/formabout.h"

void TForm1::About1Click(QObject *)
{
    FormAbout->exec();
}
