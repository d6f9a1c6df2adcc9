// A whole session from start to close, through the real windows: start from a
// settings file, make figures, save the show, empty it, open it, close; and a
// second start that reads what the first one wrote at its close.
#include "core/ini_file.h"
#include "core/settings_slots.h"
#include "core/store.h"
#include "support/app_fixture.h"
#include "ui/windows/about_form.h"
#include "ui/windows/form_tools.h"
#include "ui/windows/window_gl_form.h"
#include "support/window_parts.h"

#include <QFile>

#include <vector>

namespace {
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class SessionTest : public AppFixture {
protected:
    void beforeStart() override
    {
        QByteArray ini(IniFileSize, '\0');
        ini[Slot::PlaybackPeriod] = char(5);   // 50 ms a frame
        ini[Slot::FigureSizeX] = char(150);
        ini[Slot::FigureSizeY] = char(150);
        ini[Slot::FigureSizesLinked] = char(1);
        ini[Slot::FigureCorners] = char(5);
        ini[Slot::FigureInner] = char(50);
        ini[Slot::FigureOption] = char(120);
        ini[Slot::SaveIniOnClose] = char(1);
        ini[Slot::LoadIniOnOpen] = char(0);
        ini[Slot::FrameSizeStep] = char(10);
        QFile f(path(QString::fromLatin1(IniFileName)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ini);
    }
    void click(const char* name) { find<TSpeedButton>(QString::fromLatin1(name))->click(); }
    template <class T> T* tool(const char* name) const
    {
        T* w = FormTools->findChild<T*>(QString::fromLatin1(name));
        if (!w)
            ADD_FAILURE() << "no control named " << name << " in the Options window";
        return w;
    }
    // Closes the program, leaving the show's changes unsaved, and starts it
    // again in the same working directory.
    void restart()
    {
        if (form->ShowModified())
            dialogs.answerMessage(MessageButton::Discard);
        form->close();
        DestroyAppWindows();
        ResetLastingState();
        CreateAppWindows();
        form = BaseForm;
    }
};

TEST_F(SessionTest, StartMakeFiguresSaveReopenAndClose)
{
    // The settings file reached the controls.
    EXPECT_EQ(find<TScrollBar>(QStringLiteral("ScrollBarSpeed"))->position(), 5);
    EXPECT_EQ(find<TScrollBar>(QStringLiteral("ScrollBarGorzStat"))->position(), 150);
    EXPECT_TRUE(FormTools->findChild<TCheckBox*>(QStringLiteral("CheckBoxSaveINI"))->isChecked());

    // A circle in frame 1, a duplicate, a star in frame 2.
    click("SpeedButtonCucle");
    EXPECT_EQ(KadrLeng(0), 359);
    EXPECT_EQ(Kadr(0)[1], 150 * 4000000); // point 0 = (0, RY)
    form->SpeedButtonDoubleKadrClick();
    EXPECT_EQ(CurrentKadr, 1);
    EXPECT_EQ(LastKadr, 1);
    click("SpeedButtonStars");
    EXPECT_NE(KadrLeng(1), 359);
    const std::vector<int32_t> frames(Kadr(0), Kadr(2));

    // The effects run on the working frame and the simulator window opens.
    form->TimerEffectsTimer();
    EXPECT_EQ(UsbBuffer[LengSlot], KadrLeng(1));
    click("SpeedButtonGLaser");
    EXPECT_TRUE(WindowGLForm->isVisible());

    // Save the show.
    const QString show = path(QStringLiteral("session.alz"));
    dialogs.answerFile(show);
    click("SpeedButtonSaveAsTape");
    EXPECT_EQ(QFileInfo(show).size(), 8704 + 8192);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("ORV animator: ") + show + QStringLiteral("[*]"));
    EXPECT_TRUE(Part<TSpeedButton>(form, "SpeedButtonSaveTape")->isEnabled());

    // New empties the show; Open brings it back (coordinates to a multiple of 65,536).
    click("SpeedButtonNewTape");
    EXPECT_EQ(LastKadr, 0);
    EXPECT_EQ(KadrLeng(1), 0);
    dialogs.answerFile(show);
    click("SpeedButtonLoadTape");
    EXPECT_EQ(LastKadr, 1);
    EXPECT_EQ(CurrentKadr, 0);
    for (size_t i = 0; i < frames.size(); ++i) {
        const int s = int(i % KadrSlotCount);
        const int32_t expected = s == LengSlot ? frames[i] : frames[i] / 65536 * 65536;
        ASSERT_EQ(Kadr(0)[i], expected) << "slot " << i;
    }
    EXPECT_EQ(MadeBuffer[LengSlot], 359);
    form->TimerStatusBarInfoTimer();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("ORV animator: [") + show + QStringLiteral("][*]"));

    // The About window opens modally and closes.
    click("SpeedButtonAbout");
    EXPECT_EQ(dialogs.modals, QStringList({"AboutForm"}));

    // Close: slot 201 is 1, so the settings file is written with the session's settings.
    QFile::remove(path(QString::fromLatin1(IniFileName)));
    find<TScrollBar>(QStringLiteral("ScrollBarSpeed"))->setPosition(12);
    dialogs.answerMessage(MessageButton::Discard); // the new speed changed the show's settings
    form->close();
    const QByteArray ini = ReadAll(path(QString::fromLatin1(IniFileName)));
    ASSERT_EQ(ini.size(), IniFileSize);
    EXPECT_EQ(uint8_t(ini[Slot::PlaybackPeriod]), 12);
    EXPECT_EQ(uint8_t(ini[Slot::SaveIniOnClose]), 1);
    ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.messages.value(0).text.toStdString();
    EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Confirmation);
}

TEST_F(SessionTest, TheNextStartReadsTheSettingsWrittenAtCloseAndTheSwitchesStartOver)
{
    tool<TScrollBar>("ScrollBarSdwigs")->setPosition(44);
    tool<TScrollBar>("ScrollBarLevelRotate")->setPosition(200);
    tool<TCheckBox>("CheckBoxRepeat")->click();
    tool<TCheckBox>("CheckBoxInsertKadr")->click();
    tool<TCheckBox>("CheckBoxSpringCopyGroup")->click();
    find<TScrollBar>(QStringLiteral("ScrollBarSpeed"))->setPosition(9);

    restart();
    EXPECT_EQ(find<TScrollBar>(QStringLiteral("ScrollBarSpeed"))->position(), 9);
    EXPECT_EQ(tool<TScrollBar>("ScrollBarSdwigs")->position(), 44);
    EXPECT_EQ(SettingsBlock[Slot::FrameShiftStep], 44);
    EXPECT_EQ(tool<TScrollBar>("ScrollBarLevelRotate")->position(), 200);
    EXPECT_EQ(tool<QLabel>("LabelUgolPov")->text(), QStringLiteral("Угол поворота 73 град."));
    EXPECT_EQ(tool<QLabel>("LabelSdvigTool")->text(), QStringLiteral("Сдвиг фигуры на 44%"));
    EXPECT_TRUE(tool<TCheckBox>("CheckBoxSaveINI")->isChecked());
    // The behaviour switches are not stored: they start from the window's defaults.
    EXPECT_TRUE(tool<TCheckBox>("CheckBoxRepeat")->isChecked());
    EXPECT_FALSE(tool<TCheckBox>("CheckBoxInsertKadr")->isChecked());
    EXPECT_TRUE(tool<TCheckBox>("CheckBoxSpringCopyGroup")->isChecked());

    // Unchecking the save switch: the next close leaves the file as it was.
    tool<TCheckBox>("CheckBoxSaveINI")->click();
    tool<TScrollBar>("ScrollBarSdwigs")->setPosition(77);
    restart();
    EXPECT_EQ(tool<TScrollBar>("ScrollBarSdwigs")->position(), 44);
    EXPECT_TRUE(tool<TCheckBox>("CheckBoxSaveINI")->isChecked()); // the file still holds the first close's 1
    for (const AskedMessage& m : dialogs.messages) // nothing but the questions at the two closes
        EXPECT_EQ(m.kind, MessageKind::Confirmation) << m.text.toStdString();
}
