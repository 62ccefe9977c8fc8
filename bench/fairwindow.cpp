// The fair floor for start-up time and idle memory: the least a Qt Widgets program
// does to show what moxia's window shows at start, written straight on Qt. The
// same kinds of widgets (a category chooser with the nine captions, an empty list,
// labels with the window's Chinese texts in the same faces and sizes, a framed
// panel with the credits, a hidden plain-text box in the code face), the same
// style, font substitutions and window flags. It leaves out what only moxia has:
// the pictures, the timers, the tray icon, the controls' own semantics.
// Usage: moxia-bench-fair [width height]   (pixels; 480 x 360 if not given)
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QWidget>

namespace {

const QString kSong = QStringLiteral("宋体");

// The first installed face of the ones moxia would use for its Chinese font.
QString installed(const QStringList& families)
{
    for (const QString& family : families) {
        if (QFontDatabase::hasFamily(family))
            return family;
    }
    return families.front();
}

QLabel* label(QWidget* parent, const QString& text, const QFont& font, QRect geometry,
              QColor color = {})
{
    auto* l = new QLabel(text, parent);
    l->setFont(font);
    l->setGeometry(geometry);
    if (color.isValid()) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, color);
        l->setPalette(p);
    }
    return l;
}

QFont sized(const QString& family, double points)
{
    QFont f(family);
    f.setPointSizeF(points);
    return f;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList standIns{QStringLiteral("Noto Sans CJK SC"),
                               QStringLiteral("Noto Serif CJK SC"),
                               QStringLiteral("WenQuanYi Zen Hei")};
    QFont::insertSubstitutions(kSong, standIns);
    QApplication::setStyle(QStringLiteral("Fusion"));
    const QStringList args = QApplication::arguments();
    int width = 480;
    int height = 360;
    if (args.size() >= 3) {
        width = args.at(1).toInt();
        height = args.at(2).toInt();
    }
    const QString song = QFontDatabase::hasFamily(kSong) ? kSong : installed(standIns);
    const QString mono = QFontDatabase::hasFamily(kSong)
        ? kSong
        : installed({QStringLiteral("Noto Sans Mono CJK SC"), song});
    // Places in twips of the 7200 x 5400 form, as moxia's layout gives them.
    const auto at = [&](int l, int t, int w, int h) {
        return QRect(l * width / 7200, t * height / 5400, w * width / 7200, h * height / 5400);
    };

    QWidget window;
    window.setWindowTitle(QStringLiteral("墨匣"));
    window.setWindowFlags(Qt::FramelessWindowHint | Qt::Window);
    window.setFixedSize(width, height);
    window.setFont(QFont(song, 9));
    {
        QPalette p = window.palette();
        p.setColor(QPalette::Window, QColor(0xCF, 0xD8, 0xE0));
        window.setPalette(p);
    }

    auto* panel = new QFrame(&window);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setAutoFillBackground(true);
    panel->setGeometry(at(240, 3960, 1815, 945));
    auto* credits
        = new QLabel(QStringLiteral("墨匣\n网页特效宝库\n青梧系列软件\n\n作者：闻溪\n\n主页：\n"
                                    "www.wenxi.example.com\n\n信箱：\nwenxi@example.com\n\n"
                                    "欢迎使用，\n如有建议请来信。"),
                     panel);
    credits->setWordWrap(true);
    credits->setGeometry(0, 0, panel->width(), 3135 * height / 5400);

    auto* chooser = new QComboBox(&window);
    for (const char* caption : {"常用特效", "时间与日期", "颜色与文本", "鼠标与控制", "媒体与图像",
                                "娱乐与游戏", "窗口与页面", "菜单与导航", "其他特效"})
        chooser->addItem(QString::fromUtf8(caption));
    chooser->setGeometry(at(1320, 720, 2175, 300));

    auto* list = new QListWidget(&window);
    list->setGeometry(at(240, 1200, 1815, 2580));

    auto* code = new QPlainTextEdit(&window);
    code->setFont(QFont(mono, 9));
    code->setGeometry(at(2170, 1170, 4855, 2895));
    code->hide();

    label(&window, QStringLiteral("感谢以下网站发表我的软件作品："), sized(song, 14.25),
          at(2640, 1200, 4275, 285), QColor(0, 0, 0xFF))
        ->adjustSize();
    label(&window, QStringLiteral("墨匣"), sized(song, 12), at(2520, 40, 1680, 240),
          QColor(0xFF, 0xFF, 0xFF))
        ->adjustSize();
    label(&window, QStringLiteral("特效类型："), sized(song, 10.5), at(240, 720, 1050, 210))
        ->adjustSize();
    label(&window, QString(), sized(song, 10.5), at(240, 4995, 3735, 255));
    label(&window, QString(), window.font(), at(3600, 720, 2055, 255));
    label(&window, QStringLiteral("12:00:00"), window.font(), at(6000, 4995, 975, 255),
          QColor(0xFF, 0, 0));
    list->setFocus();

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->geometry().center() - QPoint(width / 2, height / 2));
    window.show();
    return app.exec();
}
