/*
 * Puts the program's real windows into one chosen state after another and saves a picture of each
 * as a PNG in a single folder. WriteGuidePictures sets the folder, then runs the steps in turn;
 * each step works the controls, lets the windows settle, grabs a widget or a part of the main
 * window and hands the image to Save. The steps share the same windows, tape and bars, so what one
 * leaves behind is where the next begins, and their order matters. A picture that can't be written
 * adds to a shared count and the run goes on.
 */
#include "probe/guide_pictures.h"

#include "probe/guide_pictures_live.h"

#include "core/language.h"
#include "probe/probe_controls.h"
#include "ui/main_window/files_area.h"
#include "ui/toolkit/dialogs.h"
#include "ui/views/film_strip.h"
#include "ui/program_windows.h"
#include "ui/toolkit/controls.h"
#include "ui/windows/form_tools.h"
#include "ui/windows/laser_output_form.h"
#include "ui/windows/import_drawing_form.h"
#include "ui/windows/window_gl_form.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>

namespace {

int failures = 0;
// Set before the first step runs, since Save joins each file name to it.
QString folder;

// A null image counts as a failure just as a failed write does, so a grab that gave nothing still
// shows in the result. The file format follows from the suffix in the name.
void Save(const QImage& image, const char* name)
{
    const QString path = QDir(folder).filePath(QString::fromLatin1(name));
    if (image.isNull() || !image.save(path)) {
        std::fprintf(stderr, "orv-probe: cannot write %s\n", qPrintable(path));
        ++failures;
    }
}

// The rect of w in the main window's coordinates.
QRect InForm(const QWidget* w)
{
    // w must be a descendant of BaseForm, as mapTo asks for a parent of the widget.
    return QRect(w->mapTo(BaseForm, QPoint(0, 0)), w->size());
}

QImage GrabForm(const QRect& r)
{
    return BaseForm->grab(r).toImage();
}

QImage Grab(QWidget* w)
{
    return w->grab().toImage();
}

// Stands between a change to the windows and the grab that has to show it.
void Settle()
{
    RunFor(400);
}

void MainWindowPictures()
{
    MakeSampleFigures();
    BaseForm->findChild<QTabWidget*>(QStringLiteral("PageControlMade"))->setCurrentWidget(BaseForm->findChild<QWidget*>(QStringLiteral("TabSheetFigures")));
    BaseForm->SpeedButtonGLaserClick();
    Settle();
    // The whole screen, not one widget, so other windows on it are in the picture too. The scaling
    // keeps the proportions: 1520 x 900 becomes 760 x 450.
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    Save(screen.scaledToWidth(760, Qt::SmoothTransformation), "overview.png");

    // QRect's bottom() and right() are the last pixel inside, hence the + 1 below: a right edge at
    // 299 gives 305 with the margin, and a width of 306.
    const int barsBottom = InForm(BaseForm->findChild<QToolBar*>(QStringLiteral("ToolBarEdit"))).bottom();
    const int barsRight = InForm(BaseForm->findChild<TSpeedButton*>(QStringLiteral("SpeedButtonEdit8"))).right() + 6;
    Save(GrabForm(QRect(0, 0, barsRight + 1, barsBottom + 1)), "toolbars.png");
    // The union is the smallest rectangle around both, so the space between strip and scroll bar
    // is included.
    Save(GrabForm(InForm(BaseForm->findChild<QFrame*>(QStringLiteral("ShapeCinema"))) | InForm(BaseForm->findChild<QScrollBar*>(QStringLiteral("ScrollBarTape")))), "strip.png");
    Save(Grab(BaseForm->findChild<QTabWidget*>(QStringLiteral("PageControlMade"))), "figures.png");
}

void PopupPicture()
{
    QMenu* menu = BaseForm->findChild<QMenu*>(QStringLiteral("PopupMenuTape"));
    // popup() returns at once, where exec() would wait for a choice and the grab would never come.
    // It takes screen coordinates, hence mapToGlobal.
    menu->popup(BaseForm->findChild<QWidget*>(QStringLiteral("PaintBoxCinema"))->mapToGlobal(QPoint(330, 40)));
    Settle();
    Save(Grab(menu), "strip_menu.png");
    menu->hide();
}

// A circle in frame 1 that shrinks to a point in frame 8.
void MorphPictures()
{
    SetBar("ScrollBarTape", 0);
    Click("SpeedButtonOffMade"); // no figure follows the bars while they are set
    SetBar("ScrollBarOptionStat", 180);
    SetBar("ScrollBarCornerStat", 1);
    Click("SpeedButtonCucle");
    Click("SpeedButtonOffMade");
    BaseForm->findChild<TSpinEdit*>(QStringLiteral("SpinEditCrossFinish"))->setValue(8);
    BaseForm->findChild<TSpinEdit*>(QStringLiteral("SpinEditCrossBegin"))->setValue(1);
    Click("SpeedButtonMorfingToPoint");
    // The bar counts from 0, so this is frame 5, part of the way from the circle in 1 to the point
    // in 8.
    SetBar("ScrollBarTape", 4);
    BaseForm->findChild<QTabWidget*>(QStringLiteral("PageControlMade"))->setCurrentWidget(BaseForm->findChild<QWidget*>(QStringLiteral("TabSheetCinema")));
    Settle();
    Save(GrabForm(InForm(BaseForm->findChild<QFrame*>(QStringLiteral("ShapeCinema"))) | InForm(BaseForm->findChild<QScrollBar*>(QStringLiteral("ScrollBarTape")))), "morph.png");
    Save(Grab(BaseForm->findChild<QTabWidget*>(QStringLiteral("PageControlMade"))), "tape_page.png");
}

void EffectPictures()
{
    SetBar("ScrollBarTape", 1); // the star
    if (auto* r = Find<TRadioGroup>("RadioGroupRotate"))
        r->setItemIndex(1);
    BaseForm->findChild<QTabWidget*>(QStringLiteral("PageControlEffekt"))->setCurrentWidget(BaseForm->findChild<QWidget*>(QStringLiteral("TabSheetRotate")));
    Settle();
    Save(Grab(BaseForm->findChild<QTabWidget*>(QStringLiteral("PageControlEffekt"))), "effects.png");
    Save(GrabForm((InForm(BaseForm->findChild<QGroupBox*>(QStringLiteral("GroupBoxLaser"))) | InForm(BaseForm->findChild<QGroupBox*>(QStringLiteral("GroupBoxBeam")))).adjusted(-4, -4, 4, 4)),
         "beam.png");
    BaseForm->findChild<QTabWidget*>(QStringLiteral("PageControlEffekt"))->setCurrentWidget(BaseForm->findChild<QWidget*>(QStringLiteral("TabSheetMove")));
    Settle();
    Save(Grab(BaseForm->findChild<QTabWidget*>(QStringLiteral("PageControlEffekt"))), "effects_move.png");
    BaseForm->findChild<QTabWidget*>(QStringLiteral("PageControlEffekt"))->setCurrentWidget(BaseForm->findChild<QWidget*>(QStringLiteral("TabSheetSize")));
    Settle();
    Save(Grab(BaseForm->findChild<QTabWidget*>(QStringLiteral("PageControlEffekt"))), "effects_size.png");
    BaseForm->findChild<QTabWidget*>(QStringLiteral("PageControlEffekt"))->setCurrentWidget(BaseForm->findChild<QWidget*>(QStringLiteral("TabSheetRotate")));

    // Without the simulator window the image stays null and Save counts a failure; with it, an
    // empty picture falls back to a plain widget grab.
    QImage picture = WindowGLForm ? WindowGLForm->grabPicture() : QImage();
    if (picture.isNull() && WindowGLForm)
        picture = Grab(WindowGLForm);
    Save(picture, "simulator.png");
    if (auto* r = Find<TRadioGroup>("RadioGroupRotate"))
        r->setItemIndex(0);
}

void OptionsPicture()
{
    BaseForm->SpeedButtonToolsClick();
    Settle();
    Save(Grab(FormTools), "options.png");
    FormTools->hide();
}

// The save dialog as the program shows it, with Qt's own texts in Russian.
void SaveDialogPicture()
{
    QFileDialog dialog(BaseForm, QString(), DialogStartPath(BaseForm->filesArea().dialog(QStringLiteral("SaveDialogTape"))->fileName),
                       QtFilter(BaseForm->filesArea().dialog(QStringLiteral("SaveDialogTape"))->filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A native dialog isn't drawn by Qt, so the widget grab couldn't show it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.selectFile(QStringLiteral("anima001.alz"));
    dialog.resize(640, 400);
    dialog.show();
    Settle();
    Save(Grab(&dialog), "save_dialog.png");
    dialog.hide();
}

// The laser output window with the test pattern chosen (never armed), and the
// simulator's scanner view of it at 12 000 points a second.
void OutputPictures()
{
    // Without either window both pictures are left out, and this is not counted as a failure.
    if (!LaserOutputForm || !WindowGLForm)
        return;
    LaserOutputForm->show();
    auto* pattern = LaserOutputForm->findChild<TCheckBox*>(QStringLiteral("CheckBoxTestPattern"));
    // click() toggles, so the state is checked first; unlike setChecked() it also sends clicked,
    // as a user's click does.
    if (pattern && !pattern->isChecked())
        pattern->click();
    auto* rate = LaserOutputForm->findChild<QComboBox*>(QStringLiteral("ComboBoxTestPatternRate"));
    if (rate) {
        rate->setCurrentIndex(0);
        // setCurrentIndex() doesn't send activated, which Qt keeps for a user's choice, so it is
        // sent by hand.
        Q_EMIT rate->activated(0);
    }
    Settle();
    Save(Grab(LaserOutputForm), "outputs_geometry.png");
    LaserOutputForm->hide();
    WindowGLForm->show();
    WindowGLForm->resize(400, 400);
    WindowGLForm->setScannerOutput(1);
    Settle();
    QImage picture = WindowGLForm->grabPicture();
    if (picture.isNull())
        picture = WindowGLForm->scannerImage();
    Save(picture, "scanner_view.png");
    WindowGLForm->setScannerOutput(0);
    if (pattern && pattern->isChecked())
        pattern->click();
}

// The "Teкст" page with a text drawn, and the import window over a drawing.
void TextPictures()
{
    // Position 10 is frame 11, beyond the morph's frames 1 to 8.
    SetBar("ScrollBarTape", 10); // a frame of its own
    BaseForm->findChild<QTabWidget*>(QStringLiteral("PageControlMade"))->setCurrentWidget(BaseForm->findChild<QWidget*>(QStringLiteral("TabSheetText")));
    if (auto* memo = Find<QPlainTextEdit>("MemoText"))
        memo->setPlainText(CurrentLanguage() == QLatin1String("en") ? QStringLiteral("LASER\nSHOW") : QStringLiteral("ЛАЗЕРНОЕ\nШОУ"));
    Settle();
    Save(Grab(BaseForm->findChild<QTabWidget*>(QStringLiteral("PageControlMade"))), "text_page.png");

    // Static, so the folder and the drawing outlast this function and the import window's path
    // stays valid until the program ends.
    static QTemporaryDir dir;
    const QString svg = dir.filePath(QStringLiteral("emblem.svg"));
    QFile f(svg);
    if (f.open(QIODevice::WriteOnly))
        f.write(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 200">
  <circle cx="100" cy="100" r="90" stroke="#0af" stroke-width="4" fill="none"/>
  <path d="M100,25 L122,78 L178,80 L134,114 L150,170 L100,138 L50,170 L66,114 L22,80 L78,78 Z" fill="#f80"/>
  <path d="M40,150 C70,120 130,180 160,150" stroke="#f0f" stroke-width="3" fill="none"/>
</svg>)");
    // Closing flushes the buffered text to disk before the import window opens the file.
    f.close();
    QDialog* form = OpenImportDrawingForm(svg, BaseForm);
    Settle();
    Save(Grab(form), "import_dialog.png");
    form->close();
}

} // namespace

// The sample figures come first because the effects step shows one of them, the star in frame 2.
// That step must run before the morph, which fills frames 1 to 8.
int WriteGuidePictures(const QString& dir)
{
    folder = dir;
    QDir().mkpath(dir);
    MainWindowPictures();
    PopupPicture();
    EffectPictures();
    MorphPictures();
    OptionsPicture();
    SaveDialogPicture();
    OutputPictures();
    // Save may raise the count during this call. The right side is evaluated first, so nothing is
    // lost: from 1, two failed saves and a returned 1 give 4.
    failures += WriteTimelinePictures([](const QImage& image, const char* name) { Save(image, name); });
    LiveControlPictures([](const QImage& image, const char* name) { Save(image, name); });
    TextPictures();
    return failures;
}
