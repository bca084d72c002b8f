#include "app/shell/TvApp.h"

// The program: start-up, the window's event loop, and the exit, which runs
// after a failed start-up too (the settings are kept when they were read).
int main(int argc, char** argv)
{
    CTvApp app(argc, argv);
    if (!app.InitInstance())
        return app.ExitInstance(1);
    const int code = app.exec();
    return app.ExitInstance(code);
}
