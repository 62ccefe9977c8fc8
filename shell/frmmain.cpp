#include "shell/frmmain.h"

#include "browser/categories.h"
#include "browser/codepage936.h"
#include "browser/effectcodec.h"
#include "browser/hover.h"
#include "browser/previewpage.h"
#include "platform/accessibility.h"
#include "platform/combobox.h"
#include "platform/filelistbox.h"
#include "platform/handler.h"
#include "platform/handles.h"
#include "platform/image.h"
#include "platform/label.h"
#include "platform/listbox.h"
#include "platform/mouseargs.h"
#include "platform/picturebox.h"
#include "platform/runtimeerror.h"
#include "platform/services.h"
#include "platform/textbox.h"
#include "platform/timercontrol.h"
#include "platform/twips.h"
#include "shell/designpalette.h"
#include "shell/fonts.h"
#include "shell/frmmainlayout.h"
#include "shell/links.h"
#include "shell/module1.h"
#include "shell/previewwriter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QTime>
#include <QToolTip>

using namespace platform;

namespace {

QString assetPath(const char* name)
{
    return QStringLiteral(":/assets/") + QString::fromLatin1(name);
}

QPixmap picture(const char* name)
{
    return QPixmap(assetPath(name));
}

// The time alone in the user's long format: hours, minutes and seconds, no zone.
QString clockFormat()
{
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        out += c;
    }
    out = out.trimmed();
    return out.isEmpty() ? QStringLiteral("HH:mm:ss") : out;
}

QString chooseFirstNote()
{
    return QStringLiteral("请先选择一个特效");
}

QString copiedNote(const QString& effect, qsizetype characters)
{
    const QString size = QStringLiteral("（%1 个字符）").arg(characters);
    if (effect.isEmpty())
        return QStringLiteral("已复制代码") + size;
    return QStringLiteral("已复制「%1」").arg(effect) + size;
}

QString creditsText()
{
    return QStringLiteral(
        "墨匣\n网页特效宝库\n青梧系列软件\n\n作者：闻溪\n\n主页：\nwww.wenxi.example.com\n\n"
        "信箱：\nwenxi@example.com\n\n欢迎使用，\n如有建议请来信。");
}

} // namespace

namespace shell {

template<typename... Args>
auto Frmmain::guarded(void (Frmmain::*handler)(Args...))
{
    return [this, handler](Args... args) {
        runHandler(m_services, this, [&] { (this->*handler)(args...); });
    };
}

template<typename T>
T* Frmmain::make(const QString& name, QWidget* parent)
{
    const shell::ControlLayout& row = m_layoutClaims.claim(name);
    auto* control = new T(parent ? parent : this);
    control->setObjectName(row.name);
    return control;
}

Frmmain::Frmmain(Services& services, const QString& programFolder, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_programFolder(programFolder)
    , m_handle(Handles::registerWindow(this))
    , m_background(picture("window.jpg"))
    , m_clockFormat(clockFormat())
{
    setObjectName(QStringLiteral("Frmmain"));
    setWindowTitle(QStringLiteral("墨匣"));
    setWindowIcon(QIcon(QStringLiteral(":/assets/moxia.ico")));
    // No title bar, no border. Without a notification area the window keeps its
    // taskbar entry, the only other way back to it once minimised.
    Qt::WindowFlags flags = Qt::FramelessWindowHint;
    flags |= m_services.notificationAreaAvailable() ? Qt::Tool : Qt::Window;
    setWindowFlags(flags);
    setFixedSize(twipsToPixelsX(shell::kFormWidthTwips), twipsToPixelsY(shell::kFormHeightTwips));
    setMouseTracking(true);
    setFont(QFont(shell::localFamily(QStringLiteral("宋体")), 9));
    setPalette(shell::designPalette());

    createControls();
    describeForAssistiveTechnology();
    applyLayout();
    connectHandlers();
    m_tray = std::make_unique<shell::TrayIcon>(m_services, *trayicon);
}

Frmmain::~Frmmain() = default;

void Frmmain::createControls()
{
    Text3 = make<TextBox>(QStringLiteral("Text3"));
    Text3->setText(browser::previewHeader());
    Text2 = make<TextBox>(QStringLiteral("Text2"));
    Text2->setText(QString::number(browser::kLibraryKey));
    Timer2 = make<TimerControl>(QStringLiteral("Timer2"));
    Timer2->setInterval(100);
    Timer2->setEnabled(true); // its first tick comes through the event loop, after Load
    Picture1 = make<PictureBox>(QStringLiteral("Picture1"));
    // A palette, not a style sheet: a sheet would also reach the label inside, make
    // it opaque and give it a font of its own, and would replace the sunken border.
    Picture1->setAutoFillBackground(true);
    {
        QPalette p = Picture1->palette();
        p.setColor(QPalette::Window, QColor(0xC0, 0xFF, 0xC0));
        Picture1->setPalette(p);
    }
    Label6 = make<Label>(QStringLiteral("Label6"), Picture1->inside());
    Label6->setWordWrap(true);
    Label6->setCaption(creditsText());
    trayicon = make<PictureBox>(QStringLiteral("trayicon"));
    trayicon->setPicture(QIcon(QStringLiteral(":/assets/tray.ico")), QSize(36, 36));
    Timer1 = make<TimerControl>(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    Timer1->setEnabled(true);
    File1 = make<FileListBox>(QStringLiteral("File1"));
    Dir1 = make<DirListBox>(QStringLiteral("Dir1"));
    Combo1 = make<ComboBox>(QStringLiteral("Combo1"));
    for (const browser::Category& c : browser::categories())
        Combo1->addItem(c.caption);
    Combo1->setText(browser::categories().front().caption);
    List1 = make<ListBox>(QStringLiteral("List1"));
    Text1 = make<TextBox>(QStringLiteral("Text1"));
    Text1->setTabChangesFocus(true);
    Text1->setFont(QFont(shell::codeFamily(), 9));
    Label10 = make<Label>(QStringLiteral("Label10"));
    Label9 = make<Label>(QStringLiteral("Label9"));
    for (int i = 2; i >= 0; --i) {
        LOGO[size_t(i)] = make<Image>(QStringLiteral("LOGO%1").arg(i));
    }
    // What is not on screen at start is decoded when first needed: the later banner
    // frames at the clock's first ticks, the hover pictures at the first hover.
    LOGO[0]->setPicture(picture("logo0.gif"));
    LOGO[1]->setPictureFile(assetPath("logo1.jpg"));
    LOGO[2]->setPictureFile(assetPath("logo2.jpg"));
    Label5 = make<Label>(QStringLiteral("Label5"));
    Label5->setCaption(QStringLiteral("感谢以下网站发表我的软件作品："));
    Image5 = make<Image>(QStringLiteral("Image5"));
    Image5->setStretch(true);
    Image5->setPicture(picture("image5.gif"));
    Image4 = make<Image>(QStringLiteral("Image4"));
    Image4->setStretch(true);
    Image4->setPicture(picture("image4.gif"));
    Image3 = make<Image>(QStringLiteral("Image3"));
    Image3->setStretch(true);
    Image3->setPicture(picture("image3.gif"));
    Image2 = make<Image>(QStringLiteral("Image2"));
    Image2->setPicture(picture("image2.gif"));
    Image1 = make<Image>(QStringLiteral("Image1"));
    Image1->setStretch(true);
    Image1->setPicture(LOGO[0]->picture());
    Imageb2 = make<Image>(QStringLiteral("Imageb2"));
    Imageb2->setPictureFile(assetPath("imageb2.jpg"));
    Imageb1 = make<Image>(QStringLiteral("Imageb1"));
    Imageb1->setPicture(picture("imageb1.jpg"));
    Imagea2 = make<Image>(QStringLiteral("Imagea2"));
    Imagea2->setPictureFile(assetPath("imagea2.jpg"));
    Imagea1 = make<Image>(QStringLiteral("Imagea1"));
    Imagea1->setPicture(picture("imagea1.jpg"));
    Imageb = make<Image>(QStringLiteral("Imageb"));
    Imageb->setPicture(Imageb1->picture());
    Imagea = make<Image>(QStringLiteral("Imagea"));
    Imagea->setPicture(Imagea1->picture());
    Label4 = make<Label>(QStringLiteral("Label4"));
    Label3 = make<Label>(QStringLiteral("Label3"));
    Label2 = make<Label>(QStringLiteral("Label2"));
    Label2->setCaption(QStringLiteral("墨匣"));
    Label1 = make<Label>(QStringLiteral("Label1"));
    Label1->setCaption(QStringLiteral("特效类型："));
    lblexit = make<Label>(QStringLiteral("lblexit"));

    m_layoutClaims.requireAllClaimed();
}

void Frmmain::applyLayout()
{
    static const QCursor handCursor(QPixmap(QStringLiteral(":/assets/hand.cur")), 12, 1);
    for (const shell::ControlLayout& c : shell::frmmainLayout()) {
        auto* widget = findChild<QWidget*>(c.name);
        if (!widget)
            continue; // holders without a window: the folder and file lists
        setTwipsGeometry(widget, c.rect);
        if (!c.toolTip.isEmpty())
            widget->setToolTip(shell::shownToolTip(c));
        if (c.handPointer)
            widget->setCursor(handCursor);
        if (!c.fontFamily.isEmpty()) {
            QFont f(shell::localFamily(c.fontFamily));
            f.setPointSizeF(c.pointSize);
            widget->setFont(f);
        }
        if (c.textColor.isValid()) {
            QPalette p = widget->palette();
            p.setColor(QPalette::WindowText, c.textColor);
            widget->setPalette(p);
        }
        widget->setVisible(c.visible);
    }
    Label6->setTop(float(shell::layoutOf(QStringLiteral("Label6")).rect.top));
    // Labels that size themselves to their captions.
    Label5->setAutoSize(true);
    Label2->setAutoSize(true);
    Label1->setAutoSize(true);
    // Its last pixels lie over the logo below; the caption stays readable on top.
    Label5->raise();
    // Pictures shown at their own size.
    for (Image* image : {Image2, Imageb, Imagea})
        image->resize(image->picture().deviceIndependentSize().toSize());

    // Labels and images never take the focus; the code box comes first once shown.
    // The folder and file lists keep their paths only and have no window to focus.
    Picture1->setFocusPolicy(Qt::StrongFocus);
    setTabOrder(Text1, List1);
    setTabOrder(List1, Combo1);
    setTabOrder(Combo1, Picture1);
    trayicon->setFocusPolicy(Qt::NoFocus);
    Text3->setFocusPolicy(Qt::NoFocus);
    Text2->setFocusPolicy(Qt::NoFocus);
    List1->setFocus();
}

void Frmmain::describeForAssistiveTechnology()
{
    // Marked first: setting a name already makes Qt build and keep an interface.
    for (QWidget* w : std::initializer_list<QWidget*>{Imagea, Imageb, Label10, lblexit, Image1,
                                                      Image2, Image3, Image5})
        presentAsButton(w);
    for (QWidget* w : std::initializer_list<QWidget*>{Text3, Text2, trayicon, LOGO[0], LOGO[1],
                                                      LOGO[2], Imageb2, Imageb1, Imagea2, Imagea1})
        hideFromAssistiveTechnology(w);
    // What a click does is the name: the tooltip's words without the shortcut, which
    // the whole tooltip, read as the description, still tells.
    for (const shell::ControlLayout& c : shell::frmmainLayout()) {
        auto* widget = findChild<QWidget*>(c.name);
        if (widget && !c.toolTip.isEmpty())
            widget->setAccessibleName(c.toolTip);
    }
    // The site logos have no tooltip; their addresses say where they lead.
    Image2->setAccessibleName(QStringLiteral("发表网站：") + shell::publishingSite2());
    Image3->setAccessibleName(QStringLiteral("发表网站：") + shell::publishingSite3());
    Image5->setAccessibleName(QStringLiteral("发表网站：") + shell::publishingSite5());
    List1->setAccessibleName(QStringLiteral("特效列表"));
    Text1->setAccessibleName(QStringLiteral("特效代码"));
    // Read out with its caption in front, as the eye reads it.
    Label1->setBuddy(Combo1);
}

void Frmmain::connectHandlers()
{
    connect(Combo1, &ComboBox::Click, this, guarded(&Frmmain::Combo1_Click));
    connect(List1, &ListBox::Click, this, guarded(&Frmmain::List1_Click));
    connect(List1, &ListBox::MouseMove, this, guarded(&Frmmain::List1_MouseMove));
    connect(Imagea, &Image::Click, this, guarded(&Frmmain::Imagea_Click));
    connect(Imageb, &Image::Click, this, guarded(&Frmmain::Imageb_Click));
    connect(Imagea, &Image::MouseMove, this, guarded(&Frmmain::Imagea_MouseMove));
    connect(Imageb, &Image::MouseMove, this, guarded(&Frmmain::Imageb_MouseMove));
    connect(Label2, &Label::MouseDown, this, guarded(&Frmmain::Label2_MouseDown));
    connect(Label3, &Label::MouseDown, this, guarded(&Frmmain::Label3_MouseDown));
    connect(Label9, &Label::MouseDown, this, guarded(&Frmmain::Label9_MouseDown));
    connect(Label9, &Label::Click, this, guarded(&Frmmain::Label9_Click));
    connect(Label10, &Label::Click, this, guarded(&Frmmain::Label10_Click));
    connect(lblexit, &Label::Click, this, guarded(&Frmmain::lblexit_Click));
    connect(trayicon, &PictureBox::MouseMove, this, guarded(&Frmmain::trayicon_MouseMove));
    connect(Timer1, &TimerControl::Timer, this, guarded(&Frmmain::Timer1_Timer));
    connect(Timer2, &TimerControl::Timer, this, guarded(&Frmmain::Timer2_Timer));
    connect(Image1, &Image::Click, this, guarded(&Frmmain::Image1_Click));
    connect(Image2, &Image::Click, this, guarded(&Frmmain::Image2_Click));
    connect(Image3, &Image::Click, this, guarded(&Frmmain::Image3_Click));
    connect(Image5, &Image::Click, this, guarded(&Frmmain::Image5_Click));

    // The buttons without the mouse. The code box keeps its own keys; these are not
    // among them, so they work from there as well.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* preview = new QShortcut(keys, this);
        connect(preview, &QShortcut::activated, this, guarded(&Frmmain::Imagea_Click));
    }
    auto* copy = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), this);
    connect(copy, &QShortcut::activated, this, guarded(&Frmmain::Imageb_Click));
    // Esc puts the window away into the notification area; without one there is no
    // way back but the taskbar, so Esc leaves the window be.
    auto* away = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(away, &QShortcut::activated, this, [this] {
        if (m_services.notificationAreaAvailable())
            hide();
    });
    if (m_services.notificationAreaAvailable())
        Label10->setToolTip(Label10->toolTip() + QStringLiteral("（Esc）"));
}

void Frmmain::showNote(QWidget* at, const QString& text)
{
    // A note under the button, in the manner of a tooltip; it goes by itself.
    QToolTip::showText(at->mapToGlobal(QPoint(0, at->height())), text, at);
}

void Frmmain::Load()
{
    Dir1->setPath(browser::programPath(m_programFolder, QStringLiteral("\\data")));
    Text1->move(twipsToPixelsX(shell::kCodeBoxLeftTwips), twipsToPixelsY(shell::kCodeBoxTopTwips));
    LogoFrame = 0;
    m_tray->AddTrayIcon();
}

void Frmmain::showCentered()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Halves of the spare room, not QRect::center(): its inclusive right and
        // bottom edges would put the window a pixel up and left of the middle.
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    show();
    // A tool window is shown without being activated; the program the user just started
    // should come up in front and take the keys. Under Wine an inactive frameless window
    // is also kept from the window manager until it is activated and then moved in the
    // stacking order (hence activate, then raise), and the change made at that moment
    // breaks off a title drag begun by the click that activates it.
    activateWindow();
    raise();
}

void Frmmain::Combo1_Click()
{
    const QString text = Combo1->text();
    // The read-out always tells what the list now holds, also when a step fails.
    struct CountOnExit
    {
        Frmmain* form;
        ~CountOnExit()
        {
            form->Label4->setCaption(browser::countCaption(form->List1->listCount()));
        }
    } countOnExit{this};

    const std::optional<int> row = browser::findCategory(text);
    if (!row)
        return;
    List1->clearList();
    const browser::Category& category = browser::categories()[size_t(*row)];
    Dir1->setPath(browser::programPath(m_programFolder, category.folder));
    File1->setPath(Dir1->path());
    FillEffectList();
}

void Frmmain::FillEffectList()
{
    // One append of all names keeps a large category quick; the order is File1's,
    // so item i of the list names file i of File1.
    List1->addItemTexts(File1->names());
}

void Frmmain::List1_Click()
{
    Image2->hide();
    Image3->hide();
    Image4->hide();
    Image5->hide();
    Label5->hide();
    Text1->show();
    m_shownEffect = List1->list(List1->listIndex());
    LoadEffectCode(*this);
}

void Frmmain::List1_MouseMove(short button, short, float x, float y)
{
    if (button != 0)
        return;
    const std::optional<qint32> lParam
        = browser::packListPoint(x, y, twipsPerPixelX(), twipsPerPixelY());
    if (!lParam)
        throw RuntimeError(RuntimeError::Overflow);
    const qint32 r = m_services.SendMessageA(List1->hWnd(), LB_ITEMFROMPOINT, 0, *lParam);
    const std::optional<int> item = browser::itemFromAnswer(r, List1->listCount());
    if (!item) {
        List1->setToolTipText(QString());
        return;
    }
    List1->setToolTipText(List1->list(*item));
    Label3->setCaption(List1->list(*item));
}

void Frmmain::Imagea_Click()
{
    if (Text1->text().isEmpty()) {
        showNote(Imagea, chooseFirstNote());
        return;
    }
    m_lastPreviewPath = shell::writePreviewPage(m_programFolder, Text3->text(), Text1->text());
    const qint32 answer = m_services.ShellExecuteA(
        0, nullptr, browser::shellPath(m_lastPreviewPath), nullptr, nullptr, SW_SHOWMAXIMIZED);
    // The shell's answer says only whether it took the request; above 32 it did.
    showNote(Imagea,
             answer > platform::ShellExecuteLastRefusal
                 ? QStringLiteral("已在浏览器中打开")
                 : QStringLiteral("无法在浏览器中打开预览页"));
}

void Frmmain::Imageb_Click()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    const QString code = Text1->text();
    clipboard->setText(code);
    if (code.isEmpty())
        showNote(Imageb, chooseFirstNote());
    else if (clipboard->text() != code)
        showNote(Imageb, QStringLiteral("未能复制到剪贴板"));
    else
        showNote(Imageb, copiedNote(m_shownEffect, code.size()));
}

void Frmmain::Imagea_MouseMove()
{
    Imagea->setPicture(Imagea2->picture());
}

void Frmmain::Imageb_MouseMove()
{
    Imageb->setPicture(Imageb2->picture());
}

void Frmmain::Frmmain_MouseMove()
{
    Imagea->setPicture(Imagea1->picture());
    Imageb->setPicture(Imageb1->picture());
}

void Frmmain::startDrag(short button)
{
    if (button != 1)
        return;
    m_services.ReleaseCapture();
    qint32 zero = 0;
    m_services.SendMessageA(hWnd(), WM_NCLBUTTONDOWN, HTCAPTION, &zero);
}

void Frmmain::Frmmain_MouseDown(short button)
{
    startDrag(button);
}

void Frmmain::Label2_MouseDown(short button)
{
    startDrag(button);
}

void Frmmain::Label3_MouseDown(short button)
{
    startDrag(button);
}

void Frmmain::Label9_MouseDown(short button)
{
    startDrag(button);
}

void Frmmain::Label9_Click()
{
    Timer1->setEnabled(!Timer1->enabled());
}

void Frmmain::Label10_Click()
{
    // Hidden, the window comes back through its icon; with no notification area
    // there is no icon, so the window manager minimises it instead.
    if (m_services.notificationAreaAvailable())
        hide();
    else
        showMinimized();
}

void Frmmain::lblexit_Click()
{
    m_tray->RemoveTrayIcon();
    m_services.End();
}

void Frmmain::trayicon_MouseMove(short, short, float x, float)
{
    if (!shell::TrayIcon::showsWindow(x, twipsPerPixelX()))
        return;
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void Frmmain::Timer1_Timer()
{
    Label9->setCaption(QLocale::system().toString(QTime::currentTime(), m_clockFormat));
    Image1->setPicture(LOGO[size_t(LogoFrame)]->picture());
    LogoFrame = short(LogoFrame + 1);
    if (LogoFrame == 3)
        LogoFrame = 0;
}

void Frmmain::Timer2_Timer()
{
    Label6->setTop(Label6->top() - 10.0f);
    if (Label6->top() < -Label6->heightTwips())
        Label6->setTop(float(Picture1->height()) * twipsPerPixelY());
}

void Frmmain::openAddress(const QString& address)
{
    m_services.ShellExecuteA(0, nullptr, browser::toCodePage936(address), nullptr, nullptr,
                             SW_SHOWMAXIMIZED);
}

void Frmmain::Image1_Click()
{
    openAddress(shell::authorHomePage());
}

void Frmmain::Image2_Click()
{
    openAddress(shell::publishingSite2());
}

void Frmmain::Image3_Click()
{
    openAddress(shell::publishingSite3());
}

void Frmmain::Image5_Click()
{
    openAddress(shell::publishingSite5());
}

void Frmmain::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_background);
}

void Frmmain::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // Only points that no visible control covers belong to the window itself.
    if (childAt(event->position().toPoint()))
        return;
    const MouseArgs a = pressArgs(event);
    runHandler(m_services, this, [&] { Frmmain_MouseDown(a.button); });
}

void Frmmain::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (childAt(event->position().toPoint()))
        return;
    runHandler(m_services, this, [&] { Frmmain_MouseMove(); });
}

} // namespace shell
