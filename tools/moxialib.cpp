#include "librarytool.h"

#include <QCoreApplication>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

int main(int argc, char* argv[])
{
    // A standard stream that was closed must not be handed to the next file opened:
    // an output file would take standard output's place and get the messages. A
    // read-only /dev/null in its place makes every write to it fail instead.
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1)
            ::open("/dev/null", O_RDONLY);
    }

    // The arguments are file names, taken before Qt sees them: Qt would take some,
    // such as -qmljsdebugger=..., for its own.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QCoreApplication app(qtArgc, qtArgv);

    // Unbuffered, so a failed write is seen at once with the system's reason.
    QFile standardOutput;
    standardOutput.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered,
                        QFileDevice::DontCloseHandle);
    QFile standardError;
    standardError.open(STDERR_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered,
                       QFileDevice::DontCloseHandle);
    QTextStream out(&standardOutput);
    QTextStream err(&standardError);
    const int code = librarytool::run(arguments, out, err);
    out.flush();
    err.flush();
    return code;
}
