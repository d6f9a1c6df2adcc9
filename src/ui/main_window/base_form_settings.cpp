// The settings file and the synchronisation of every control from the settings.
#include "document/command_table.h"
#include "document/show_files.h"
#include "ui/main_window/base_form.h"

void TBaseForm::buildSettings()
{
    SpeedButtonLoadInitFile = new TSpeedButton(QStringLiteral("SpeedButtonLoadInitFile"),
                                               tr("Считать файл инициализации"), QString(), GroupBoxBeam);
    SpeedButtonLoadInitFile->setGeometry(8, 320, 204, 22);
    SpeedButtonSaveIniFile = new TSpeedButton(QStringLiteral("SpeedButtonSaveIniFile"),
                                              tr("Записать файл инициализации "), QString(), GroupBoxBeam);
    SpeedButtonSaveIniFile->setGeometry(8, 345, 204, 22);
    SpeedButtonLoadInitFile->onClick([this] { SpeedButtonLoadInitFileClick(); });
    SpeedButtonSaveIniFile->onClick([this] { SpeedButtonSaveIniFileClick(); });
}

// The settings file through the document (its texts and errors go to the
// window's host); the window's controls follow the Settings note.
void TBaseForm::LoadIniBlock()
{
    LoadSettingsFile();
}

void TBaseForm::SaveIniBlock()
{
    SaveSettingsFile();
}

void TBaseForm::ReturnAllScroll()
{
    ReturnFigureControls();   // steps 1 .. 7
    ReturnPlaybackControls(); // step 8
    ReturnStripControls();    // steps 9 .. 11
    ReturnEffectControls();   // steps 12 .. 29
}

void TBaseForm::SpeedButtonLoadInitFileClick()
{
    Commands().run(QStringLiteral("settings.load"));
}

void TBaseForm::SpeedButtonSaveIniFileClick()
{
    Commands().run(QStringLiteral("settings.save"));
}
