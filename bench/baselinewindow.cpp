// The floor for start-up time and idle memory: the least a Qt Widgets program
// does to put a frameless window of the main window's size on the screen.
// Usage: moxia-bench-window [width height]   (pixels; 480 x 360 if not given)
#include <QApplication>
#include <QScreen>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    int width = 480;
    int height = 360;
    if (args.size() >= 3) {
        width = args.at(1).toInt();
        height = args.at(2).toInt();
    }
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint | Qt::Window);
    window.setFixedSize(width, height);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->geometry().center() - QPoint(width / 2, height / 2));
    window.show();
    return app.exec();
}
