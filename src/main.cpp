#include "platform/application.h"
#include "shell/startup.h"

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    return runOstrel();
}
