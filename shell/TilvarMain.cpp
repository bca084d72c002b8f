#include "shell/TvApp.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdlib>

// The program: start-up, the window's event loop, and the exit, which runs
// after a failed start-up too (the settings are kept when they were read).
int main(int argc, char** argv)
{
    // Everything is painted with QPainter: the window needs no OpenGL. Without
    // it the media backend decodes the logo video into memory, where its GL
    // upload fails on software renderers and the video would be skipped. A
    // setting of the user's own is kept.
    ::setenv("QT_XCB_GL_INTEGRATION", "none", 0);
    CTvApp app(argc, argv);
    // The toolkit's own buttons (はい, いいえ, キャンセル) speak the game's
    // language, as the message texts that name them do.
    QTranslator toolkitTexts;
    if (toolkitTexts.load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&toolkitTexts);
    if (!app.InitInstance())
        return app.ExitInstance(1);
    const int code = app.exec();
    return app.ExitInstance(code);
}
