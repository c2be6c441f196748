// Option > Preferences: the options dialog, modal, made once at start-up.
#include "prefs/formoption.h"
#include "shell/form1.h"

void TForm1::Preferences1Click(QObject *)
{
    FormOption->exec();
}
