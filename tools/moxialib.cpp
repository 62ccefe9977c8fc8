#include "librarytool.h"
#include "systemfiles.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char* argv[])
{
    systemfiles::guardStandardStreams();

    // The arguments are file names, taken before Qt sees them: Qt would take some,
    // such as -qmljsdebugger=..., for its own.
    const QStringList arguments = systemfiles::commandArguments(argc, argv);
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QCoreApplication app(qtArgc, qtArgv);

    // Unbuffered, so a failed write is seen at once with the system's reason.
    QFile standardOutput;
    standardOutput.open(fileno(stdout), QIODevice::WriteOnly | QIODevice::Unbuffered,
                        QFileDevice::DontCloseHandle);
    QFile standardError;
    standardError.open(fileno(stderr), QIODevice::WriteOnly | QIODevice::Unbuffered,
                       QFileDevice::DontCloseHandle);
    QTextStream out(&standardOutput);
    QTextStream err(&standardError);
    const int code = librarytool::run(arguments, out, err);
    out.flush();
    err.flush();
    return code;
}
