// The settings file and the synchronisation of every control from the settings.
#include "core/ini_file.h"
#include "core/safe_file.h"
#include "core/store.h"
#include "edit/undo_history.h"
#include "ui/main_window/base_form.h"

namespace {
QString IniPath()
{
    return WorkingFolderFile(QString::fromLatin1(IniFileName));
}
} // namespace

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

void TBaseForm::LoadIniBlock()
{
    info(tr("Считывание параметров инициализации"));
    QString error;
    switch (LoadIniFile(IniPath(), SettingsBlock, &error)) {
    case IniLoad::Loaded:
        break;
    case IniLoad::Missing:
        info(tr("ERROR: Нет файла инициализации!"));
        break;
    case IniLoad::ReadError:
        showFileError(error);
        break;
    }
}

void TBaseForm::SaveIniBlock()
{
    info(tr("Запись параметров инициализации"));
    QString error;
    if (!SaveIniFile(IniPath(), SettingsBlock, &error))
        showFileError(error);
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
    UndoStep step(QT_TR_NOOP("Считать файл инициализации"));
    step.settings();
    LoadIniBlock();
    ReturnAllScroll();
}

void TBaseForm::SpeedButtonSaveIniFileClick()
{
    SaveIniBlock();
}
