// The tool-bar buttons show drawn glyphs and fit their bars.
#include "support/app_fixture.h"
#include "ui/toolkit/tool_glyphs.h"

#include <QImage>
#include <QLayout>
#include <QSet>
#include <QToolBar>

namespace {

struct ToolButtonCase {
    const char* bar;
    const char* name;
    const char* hint;
};

const ToolButtonCase ToolButtons[] = {
    {"ToolBarFile", "SpeedButtonNewTape", "Новый фильм "},
    {"ToolBarFile", "SpeedButtonLoadTape", "Открыть файл фильма"},
    {"ToolBarFile", "SpeedButtonSaveAsTape", "Сохранить файл фильма под другим именем"},
    {"ToolBarFile", "SpeedButtonSaveTape", "Сохранить файл фильма с существующем именем"},
    {"ToolBarFile", "SpeedButtonOpenInsertKadr", "Вставить кадр из файла  "},
    {"ToolBarFile", "SpeedButtonSaveKadr", "Записать кадр в файл"},
    {"ToolBarFile", "SpeedButtonUndo", "Вернуть прежнее состояние "},
    {"ToolBarFile", "SpeedButtonRefresh", "Обновить экран "},
    {"ToolBarFile", "SpeedButtonTools", "Посмотреть опции и параметры"},
    {"ToolBarFile", "SpeedButtonColor", "Справка по программе "},
    {"ToolBarFile", "SpeedButtonAbout", "О программе"},
    {"ToolBarFile", "SpeedButtonGLaser", "Включить монитор ИММИТАЦИИ ЛАЗЕРА"},
    {"ToolBarFile", "SpeedButtonNeoUSB", "Инициализация USB интерфейса "},
    {"ToolBarEdit", "SpeedButtonCutKadr", "Вырезать кадр в буфер"},
    {"ToolBarEdit", "SpeedButtonCopyKadrToBuff", "Копировать кадр в буфер"},
    {"ToolBarEdit", "SpeedButtonPasteKadr", "Заменить кадр из буфера "},
    {"ToolBarEdit", "SpeedButtonPasteKadrInsert", "Вставить кадр из буфера"},
    {"ToolBarEdit", "SpeedButtonClearKadr", "Очистить кадр"},
    {"ToolBarEdit", "SpeedButtonDelkadr", "Удалить кадр"},
    {"ToolBarEdit", "SpeedButtonDelUpMax", "Очистить всю ленту дальше последнего кадра "},
    {"ToolBarEdit", "SpeedButtonMirrorGor", "Горизонтальное зеркало "},
    {"ToolBarEdit", "SpeedButtonMirrorVert", "Вертикальное зеркало "},
    {"ToolBarEdit", "SpeedButtonRotateTape", "Поворот фигуры на 90 град"},
    {"ToolBarEdit", "SpeedButtonMadeTapeRotate", "Передвинуть первую точку "},
    {"ToolBarEdit", "SpeedButtonDoubleKadr", "Дублировать кадр "},
    {"ToolBarEdit", "SpeedButtonSdvigLeft", "Сдвинуть влево"},
    {"ToolBarEdit", "SpeedButtonSdvigRgt", "Сдвинуть вправо"},
    {"ToolBarEdit", "SpeedButtonSdvigUp", "Сдвинуть вверх"},
    {"ToolBarEdit", "SpeedButtonSdvigDown", "Сдвинуть вниз "},
    {"ToolBarEdit", "SpeedButtonKadrMenee", "Уменьшить фигуру"},
    {"ToolBarEdit", "SpeedButtonKadrBolse", "Увеличить фигуру "},
    {"ToolBarEdit", "SpeedButtonSwapBegEnd", "Перевернуть пленку "},
    {"ToolBarEdit", "SpeedButtonCopyGroup", "Копировать группу кадров "},
    {"ToolBarEdit", "SpeedButtonAvtoMorphing", "Сглаживание переходов между кадрами "},
    {"ToolBarEdit", "SpeedButtonEdit1", ""},
    {"ToolBarEdit", "SpeedButtonEdit2", ""},
    {"ToolBarEdit", "SpeedButtonEdit3", ""},
    {"ToolBarEdit", "SpeedButtonEdit4", ""},
    {"ToolBarEdit", "SpeedButtonEdit5", ""},
    {"ToolBarEdit", "SpeedButtonEdit6", ""},
    {"ToolBarEdit", "SpeedButtonEdit7", ""},
    {"ToolBarEdit", "SpeedButtonEdit8", ""},
};

QImage GlyphImage(const QIcon& icon)
{
    return icon.pixmap(QSize(ToolGlyphSize, ToolGlyphSize), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
}

int OpaquePixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) > 128;
    return n;
}

} // namespace

using ToolGlyphTest = AppFixture;

TEST_F(ToolGlyphTest, EveryToolButtonShowsItsOwnGlyphAndKeepsItsHint)
{
    QSet<QByteArray> seen;
    for (const ToolButtonCase& c : ToolButtons) {
        SCOPED_TRACE(c.name);
        auto* button = find<TSpeedButton>(QString::fromLatin1(c.name));
        ASSERT_NE(button, nullptr);
        auto* bar = form->findChild<QToolBar*>(QString::fromLatin1(c.bar));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(button->parentWidget(), bar);
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(c.hint));
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        EXPECT_EQ(button->iconSize(), QSize(ToolGlyphSize, ToolGlyphSize));
        ASSERT_FALSE(button->icon().isNull());

        const QImage image = GlyphImage(button->icon());
        ASSERT_EQ(image.size(), QSize(ToolGlyphSize, ToolGlyphSize));
        // Something is drawn, on a transparent ground that the drawing does not fill.
        const int opaque = OpaquePixels(image);
        EXPECT_GT(opaque, 20);
        EXPECT_LT(opaque, ToolGlyphSize * ToolGlyphSize * 3 / 4);
        // No two buttons share a picture.
        const QByteArray bytes(reinterpret_cast<const char*>(image.constBits()), int(image.sizeInBytes()));
        EXPECT_FALSE(seen.contains(bytes)) << "same glyph as an earlier button";
        seen.insert(bytes);
    }
}

TEST_F(ToolGlyphTest, GlyphsAreDrawnForDenseScreensToo)
{
    const QIcon icon = ToolGlyph(QStringLiteral("SpeedButtonUndo"));
    const QImage dense = icon.pixmap(QSize(ToolGlyphSize, ToolGlyphSize), 2.0).toImage();
    EXPECT_EQ(dense.size(), QSize(2 * ToolGlyphSize, 2 * ToolGlyphSize));
    EXPECT_GT(OpaquePixels(dense.convertToFormat(QImage::Format_ARGB32)), 4 * 20);
}

TEST_F(ToolGlyphTest, NamesWithoutAGlyphGetNoIcon)
{
    for (const char* name : {"", "SpeedButtonCucle", "SpeedButtonEdit0", "SpeedButtonEdit9", "SpeedButtonEditX",
                             "ScrollBarTape"})
        EXPECT_TRUE(ToolGlyph(QString::fromLatin1(name)).isNull()) << name;
}

TEST_F(ToolGlyphTest, BothToolBarsFitTheWindowWithoutAnOverflowMenu)
{
    form->show();
    for (const char* barName : {"ToolBarFile", "ToolBarEdit"}) {
        SCOPED_TRACE(barName);
        auto* bar = form->findChild<QToolBar*>(QString::fromLatin1(barName));
        ASSERT_NE(bar, nullptr);
        bar->layout()->activate();
        EXPECT_LE(bar->sizeHint().width(), form->width());
        for (const ToolButtonCase& c : ToolButtons) {
            if (QLatin1String(c.bar) != QLatin1String(barName))
                continue;
            auto* button = find<TSpeedButton>(QString::fromLatin1(c.name));
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->isVisible()) << c.name;
            EXPECT_TRUE(bar->rect().contains(button->geometry())) << c.name;
            EXPECT_LE(button->width(), 32) << c.name; // a glyph, not the objectName as a caption
        }
    }
}
