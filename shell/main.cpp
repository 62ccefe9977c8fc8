#include "platform/qtservices.h"
#include "platform/runtimeerror.h"
#include "shell/fonts.h"
#include "shell/frmmain.h"
#include "shell/programfolder.h"
#include "shell/translations.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("moxia"));
    QApplication::setApplicationDisplayName(QStringLiteral("墨匣"));
    // Hidden, the window waits for its icon; only the close spot ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    shell::installFontFallbacks();
    // The skin is drawn for one look; a desktop style could paint the controls on it
    // in its own colours and shapes.
    QApplication::setStyle(QStringLiteral("Fusion"));
    shell::installQtTranslations(app);

    platform::QtServices services;
    // The program's own folder, or none: never a guess such as the root folder.
    QString problem;
    const QString programFolder = shell::runningProgramFolder(problem);
    if (programFolder.isEmpty()) {
        const QString message = QStringLiteral("程序无法启动。\n\n") + problem;
        std::fprintf(stderr, "moxia: %s\n", message.toLocal8Bit().constData());
        std::fflush(stderr);
        services.reportError(nullptr, message);
        return 1;
    }
    Frmmain form(services, programFolder);
    try {
        form.Load();
    } catch (const platform::RuntimeError& error) {
        // Without its library the program has nothing to show: say which folder is
        // missing and end before any window or icon appears.
        services.reportError(nullptr, QStringLiteral("找不到特效库文件夹，程序无法启动。\n\n")
                                          + error.message());
        return 1;
    }
    form.showCentered();
    return app.exec();
}
