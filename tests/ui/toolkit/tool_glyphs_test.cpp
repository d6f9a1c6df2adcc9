// The tool-bar buttons show their icons (SVG files built in as :/icons/) and fit their bars.
#include "support/app_fixture.h"
#include "ui/toolkit/tool_glyphs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLayout>
#include <QSet>
#include <QToolBar>

#include <algorithm>
#include <cstdlib>

namespace {

struct ToolButtonCase {
    const char* bar;
    const char* name;
    const char* hint;
    bool lettered = false; // shows a letter or a digit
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
    {"ToolBarFile", "SpeedButtonColor", "Справка по программе ", true},
    {"ToolBarFile", "SpeedButtonAbout", "О программе", true},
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
    {"ToolBarEdit", "SpeedButtonEdit1", "", true},
    {"ToolBarEdit", "SpeedButtonEdit2", "", true},
    {"ToolBarEdit", "SpeedButtonEdit3", "", true},
    {"ToolBarEdit", "SpeedButtonEdit4", "", true},
    {"ToolBarEdit", "SpeedButtonEdit5", "", true},
    {"ToolBarEdit", "SpeedButtonEdit6", "", true},
    {"ToolBarEdit", "SpeedButtonEdit7", "", true},
    {"ToolBarEdit", "SpeedButtonEdit8", "", true},
};

QImage GlyphImage(const QIcon& icon)
{
    return icon.pixmap(QSize(ToolGlyphSize, ToolGlyphSize), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage Premultiplied(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32_Premultiplied); }

// The largest difference of the four premultiplied channels of two pixels.
int PixelDifference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                     std::abs(qAlpha(a) - qAlpha(b))});
}

struct Difference {
    double mean = 0; // of PixelDifference over the picture
    int strong = 0;  // pixels that differ by more than a quarter of the range
};

Difference Compare(const QImage& a, const QImage& b)
{
    const QImage pa = Premultiplied(a), pb = Premultiplied(b);
    Difference d;
    long sum = 0;
    for (int y = 0; y < pa.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(pa.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(pb.constScanLine(y));
        for (int x = 0; x < pa.width(); ++x) {
            const int diff = PixelDifference(ra[x], rb[x]);
            sum += diff;
            d.strong += diff > 64;
        }
    }
    d.mean = double(sum) / (pa.width() * pa.height());
    return d;
}

// Neighbouring pixels (across and down) that differ by most of the range: an
// edge drawn at this size stays hard, a smoothly scaled-up picture has almost none.
int HardSteps(const QImage& image)
{
    const QImage p = Premultiplied(image);
    int steps = 0;
    for (int y = 0; y < p.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(p.constScanLine(y));
        const auto* below = y + 1 < p.height() ? reinterpret_cast<const QRgb*>(p.constScanLine(y + 1)) : nullptr;
        for (int x = 0; x < p.width(); ++x) {
            steps += x + 1 < p.width() && PixelDifference(row[x], row[x + 1]) >= 160;
            steps += below && PixelDifference(row[x], below[x]) >= 160;
        }
    }
    return steps;
}

// The 2 x 2 blocks of a picture whose pixels are not all alike: none in a picture
// whose every pixel was doubled, many along the edges of one drawn at its size.
int MixedBlocks(const QImage& image)
{
    const QImage p = Premultiplied(image);
    int mixed = 0;
    for (int y = 0; y + 1 < p.height(); y += 2) {
        const auto* top = reinterpret_cast<const QRgb*>(p.constScanLine(y));
        const auto* bottom = reinterpret_cast<const QRgb*>(p.constScanLine(y + 1));
        for (int x = 0; x + 1 < p.width(); x += 2) {
            const int spread = std::max({PixelDifference(top[x], top[x + 1]), PixelDifference(top[x], bottom[x]),
                                         PixelDifference(top[x], bottom[x + 1])});
            mixed += spread > 16;
        }
    }
    return mixed;
}

// How each icon looked at 20 x 20 when the program still drew it with QPainter,
// kept to hold the files to that look. After an icon is redrawn on purpose, run
// this test once with ORV_WRITE_GLYPH_REFERENCES=1 to keep its new rendering.
QString ReferencePath(const char* name)
{
    return QStringLiteral(ORV_SOURCE_DIR "/tests/ui/toolkit/glyph_references/%1.png").arg(QLatin1String(name));
}

QImage ReferencePicture(const char* name) { return QImage(ReferencePath(name)); }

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

TEST_F(ToolGlyphTest, IconsAtTheBaseSizeLookAsTheyWereDrawnBefore)
{
    for (const ToolButtonCase& c : ToolButtons) {
        SCOPED_TRACE(c.name);
        auto* button = find<TSpeedButton>(QString::fromLatin1(c.name));
        ASSERT_NE(button, nullptr);
        const QImage rendering = GlyphImage(button->icon());
        if (qEnvironmentVariableIsSet("ORV_WRITE_GLYPH_REFERENCES")) {
            ASSERT_TRUE(rendering.save(ReferencePath(c.name)));
        }
        const QImage reference = ReferencePicture(c.name);
        ASSERT_EQ(reference.size(), QSize(ToolGlyphSize, ToolGlyphSize));
        const Difference d = Compare(rendering, reference);
        if (c.lettered) {
            // The painter hinted letters to the pixel grid; the SVG engine draws their
            // outlines as they are, so the strokes of a letter move by a fraction of a pixel.
            EXPECT_LE(d.mean, 6.0);
            EXPECT_LE(d.strong, 16);
        } else {
            EXPECT_LE(d.mean, 1.5);
            EXPECT_EQ(d.strong, 0);
        }
    }
}

TEST_F(ToolGlyphTest, IconsAreDrawnAnewAtTwiceThePixelDensity)
{
    for (const ToolButtonCase& c : ToolButtons) {
        SCOPED_TRACE(c.name);
        const QIcon icon = ToolGlyph(QString::fromLatin1(c.name));
        const QImage base = GlyphImage(icon);
        const QImage dense = icon.pixmap(QSize(ToolGlyphSize, ToolGlyphSize), 2.0).toImage();
        ASSERT_EQ(dense.size(), QSize(2 * ToolGlyphSize, 2 * ToolGlyphSize));
        EXPECT_DOUBLE_EQ(dense.devicePixelRatio(), 2.0);
        // Twice the size has about twice the edge length, and the edges stay hard...
        EXPECT_GE(HardSteps(dense), HardSteps(base) * 5 / 4);
        // ...drawn to the finer pixels, not each pixel of the base size doubled.
        EXPECT_GE(MixedBlocks(dense), 20);
        // The same picture: averaged back down it matches the base size.
        const QImage down = dense.scaled(base.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_LE(Compare(down, base).mean, 12.0);
    }
    // The measures tell a scaled-up picture apart.
    const QImage reference = ReferencePicture("SpeedButtonUndo");
    const QImage blurred = reference.scaled(2 * reference.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LT(HardSteps(blurred), HardSteps(reference) * 5 / 4);
    EXPECT_EQ(MixedBlocks(reference.scaled(2 * reference.size())), 0);
}

// The tool bars' buttons, and the glyph buttons of the figure page, the Options
// and the About window (their own files, so that no start-up asks the desktop's
// icon theme for a standard icon).
const char* const GlyphButtons[] = {"SpeedButtonOffall", "SpeedButtonSaveeffect", "SpeedButtonLoadEffect",
                                    "SpeedButtonUpDate", "SpeedButtonLenGMaxAll", "BitBtn1"};

TEST_F(ToolGlyphTest, EveryIconFileBelongsToAButton)
{
    QStringList expected;
    for (const ToolButtonCase& c : ToolButtons)
        expected << QString::fromLatin1(c.name) + QStringLiteral(".svg");
    for (const char* name : GlyphButtons)
        expected << QString::fromLatin1(name) + QStringLiteral(".svg");
    expected.sort();
    EXPECT_EQ(QDir(QStringLiteral(":/icons")).entryList(QDir::Files, QDir::Name), expected);
}

TEST_F(ToolGlyphTest, GlyphButtonsOfTheWindowsShowTheirOwnIcons)
{
    for (const char* name : GlyphButtons) {
        QAbstractButton* button = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (!button)
                button = top->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        const QImage shown = button->icon().pixmap(20, 20).toImage();
        const QImage own = ToolGlyph(QString::fromLatin1(name)).pixmap(20, 20).toImage();
        EXPECT_FALSE(own.isNull()) << name;
        EXPECT_EQ(shown, own) << name;
    }
}

TEST_F(ToolGlyphTest, NamesWithoutAGlyphGetNoIcon)
{
    for (const char* name : {"", "SpeedButtonCucle", "SpeedButtonEdit0", "SpeedButtonEdit9", "SpeedButtonEditX",
                             "ScrollBarTape", "../icons/SpeedButtonUndo"})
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
