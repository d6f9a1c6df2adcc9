#pragma once
// The file formats a show opens from and saves to: the program's own .alz and
// ILDA; the dialogs' filters, the format each save filter stands for and what
// an .alz file would lose.
#include "interchange/ilda_model.h"

#include <QString>

#include <optional>

// In the interface's language: "Лазерные шоу (*.alz)".
QString AlzFilterName();
// "Все шоу (*.alz *.ild)|*.alz;*.ild|Лазерные шоу (*.alz)|*.alz|Файлы ILDA (*.ild)|*.ild".
QString TapeOpenFilter();
// "Лазерные шоу (*.alz)|*.alz|ILDA, 2D, цвет RGB (*.ild)|*.ild|..." in the four ILDA formats.
QString TapeSaveFilter();

// The save filter of the SD-card export (show.saveSdCard): "Карта SD: ILDA,
// палитра 64 цвета, имена 8.3 (*.ild)", the last of TapeSaveFilter's.
QString SdCardFilterName();
// The ILDA format a save filter stands for; empty for .alz and every other filter.
std::optional<IldaFormat> IldaFormatOfFilter(const QString& filter);
// The save filter of a format (empty: .alz).
QString SaveFilterOf(std::optional<IldaFormat> format);
// The question before frames 0 .. lastKadr are saved as .alz: what the file
// would lose (colours and blanking; the fine coordinates of a show read from
// ILDA); empty when it keeps everything.
QString AlzSaveQuestion(int lastKadr);
// Whether Open reads the file as ILDA: its name ends in .ild (in any case).
bool IsIldaPath(const QString& path);
// Whether the name ends in .alz (in any case).
bool IsAlzPath(const QString& path);
