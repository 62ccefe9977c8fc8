#pragma once

#include "shell/trayicon.h"

#include <QPixmap>
#include <QWidget>

#include <array>
#include <memory>

namespace platform {
class ComboBox;
class DirListBox;
class FileListBox;
class Image;
class Label;
class ListBox;
class PictureBox;
class Services;
class TextBox;
class TimerControl;
} // namespace platform

// The program's one window. The controls carry their names from the form
// designer's days; the handlers are named after control and event, and stay thin:
// they read controls, call the browser logic and write controls.
class Frmmain : public QWidget
{
    Q_OBJECT
public:
    Frmmain(platform::Services& services, const QString& programFolder,
            QWidget* parent = nullptr);
    ~Frmmain() override;

    // Runs once before the window is first shown; throws when the library is missing.
    void Load();
    // Shows the window centred on its screen, as at start.
    void showCentered();

    QString programFolder() const { return m_programFolder; }
    qint32 hWnd() const { return m_handle; }

    // Controls, in the order the window creates them.
    platform::TextBox* Text3 = nullptr;
    platform::TextBox* Text2 = nullptr;
    platform::TimerControl* Timer2 = nullptr;
    platform::PictureBox* Picture1 = nullptr;
    platform::Label* Label6 = nullptr;
    platform::PictureBox* trayicon = nullptr;
    platform::TimerControl* Timer1 = nullptr;
    platform::FileListBox* File1 = nullptr;
    platform::DirListBox* Dir1 = nullptr;
    platform::ComboBox* Combo1 = nullptr;
    platform::ListBox* List1 = nullptr;
    platform::TextBox* Text1 = nullptr;
    platform::Label* Label10 = nullptr;
    platform::Label* Label9 = nullptr;
    std::array<platform::Image*, 3> LOGO{};
    platform::Label* Label5 = nullptr;
    platform::Image* Image5 = nullptr;
    platform::Image* Image4 = nullptr;
    platform::Image* Image3 = nullptr;
    platform::Image* Image2 = nullptr;
    platform::Image* Image1 = nullptr;
    platform::Image* Imageb2 = nullptr;
    platform::Image* Imageb1 = nullptr;
    platform::Image* Imagea2 = nullptr;
    platform::Image* Imagea1 = nullptr;
    platform::Image* Imageb = nullptr;
    platform::Image* Imagea = nullptr;
    platform::Label* Label4 = nullptr;
    platform::Label* Label3 = nullptr;
    platform::Label* Label2 = nullptr;
    platform::Label* Label1 = nullptr;
    platform::Label* lblexit = nullptr;

    // The banner frame the next clock tick shows: 0, 1 or 2.
    short LogoFrame = 0;
    shell::TrayIcon& tray() { return *m_tray; }

    // Event handlers.
    void Combo1_Click();
    void FillEffectList();
    void List1_Click();
    void List1_MouseMove(short button, short shift, float x, float y);
    void Imagea_Click();
    void Imageb_Click();
    void Imagea_MouseMove();
    void Imageb_MouseMove();
    void Frmmain_MouseMove();
    void Frmmain_MouseDown(short button);
    void Label2_MouseDown(short button);
    void Label3_MouseDown(short button);
    void Label9_MouseDown(short button);
    void Label9_Click();
    void Label10_Click();
    void lblexit_Click();
    void trayicon_MouseMove(float x);
    void Timer1_Timer();
    void Timer2_Timer();
    void Image1_Click();
    void Image2_Click();
    void Image3_Click();
    void Image5_Click();

    // Where the last preview page was written.
    QString lastPreviewPath() const { return m_lastPreviewPath; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void createControls();
    void applyLayout();
    void describeForAssistiveTechnology();
    void connectHandlers();
    // Tells what a button did, in a note beside it; changes no control.
    void showNote(QWidget* at, const QString& text);
    void startDrag(short button);
    void openAddress(const QString& address);
    // Wraps a handler so that a run-time error is reported and the program goes on.
    template<typename F>
    auto guarded(F handler);

    platform::Services& m_services;
    QString m_programFolder;
    qint32 m_handle = 0;
    QPixmap m_background;
    std::unique_ptr<shell::TrayIcon> m_tray;
    QString m_clockFormat;
    QString m_lastPreviewPath;
    // The name of the effect the code box was last filled from, for the copy note.
    QString m_shownEffect;
};
