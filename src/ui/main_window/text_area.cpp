/*
 * Builds the page for text and imports and turns its controls into document commands. The controls
 * themselves hold the state: arguments() reads text, font, size, spacing and alignment afresh each
 * time, and any change to one of them runs text.draw through draw(). The buttons run further
 * commands or first ask for a file. The longest path is scrollOntoTimeline, which lays the text
 * over a range of frames and then adds a clip of those frames to the timeline. BuildTextArea ties
 * the area's life to its page.
 */
#include "ui/main_window/text_area.h"

#include "core/settings_slots.h"
#include "core/store.h"
#include "document/command_table.h"
#include "document/show_document.h"
#include "import/font_library.h"
#include "import/import_commands.h"
#include "timeline/show_player.h"
#include "timeline/timeline_model.h"
#include "audio/show_clock.h"
#include "ui/main_window/base_form.h"
#include "ui/toolkit/controls.h"
#include "ui/toolkit/dialogs.h"
#include "ui/windows/import_drawing_form.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QSpinBox>

namespace {
QLabel* Label(const QString& text, QWidget* page, int x, int y)
{
    auto* label = new QLabel(text, page);
    label->move(x, y);
    return label;
}

QSpinBox* Spin(const char* name, int lo, int hi, int value, QWidget* page, int x, int y)
{
    auto* spin = new QSpinBox(page);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(lo, hi);
    spin->setValue(value);
    spin->setGeometry(x, y, 70, 24);
    spin->setKeyboardTracking(false); // a value is used only whole
    return spin;
}
} // namespace

TTextArea::TTextArea(QWidget* page) : page_(page)
{
    MemoText = new QPlainTextEdit(page);
    MemoText->setObjectName(QStringLiteral("MemoText"));
    MemoText->setGeometry(8, 8, 340, 120);
    MemoText->setToolTip(TBaseForm::tr("Строки текста: каждое изменение рисуется в текущий кадр"));

    Label(TBaseForm::tr("Шрифт"), page, 360, 8);
    ComboBoxTextFont = new QComboBox(page);
    ComboBoxTextFont->setObjectName(QStringLiteral("ComboBoxTextFont"));
    ComboBoxTextFont->setGeometry(360, 26, 220, 24);
    ComboBoxTextFont->setProperty("namesFromTheSystem", true); // the installed fonts' own names
    // The caption is what the user sees; the id stored beside it is what arguments() sends to the
    // commands.
    for (const QString& id : AvailableFontIds())
        ComboBoxTextFont->addItem(FontIdCaption(id), id);
    // findData gives -1 when the default font is not in the list; the first entry is chosen then.
    // With no fonts at all nothing is selected and arguments() sends an empty id.
    ComboBoxTextFont->setCurrentIndex(std::max(0, ComboBoxTextFont->findData(DefaultFontId())));

    Label(TBaseForm::tr("Размер, %"), page, 360, 58);
    SpinEditTextSize = Spin("SpinEditTextSize", 1, 100, 20, page, 360, 76);
    Label(TBaseForm::tr("Интервал, %"), page, 440, 58);
    SpinEditTextSpacing = Spin("SpinEditTextSpacing", -50, 200, 0, page, 440, 76);

    Label(TBaseForm::tr("Выравнивание"), page, 360, 108);
    ComboBoxTextAlign = new QComboBox(page);
    ComboBoxTextAlign->setObjectName(QStringLiteral("ComboBoxTextAlign"));
    ComboBoxTextAlign->setGeometry(360, 126, 140, 24);
    // The position in this list is the alignment value sent to the commands, so the order of the
    // entries must not change on its own. The start value 1 is the centred one.
    ComboBoxTextAlign->addItems({TBaseForm::tr("Влево"), TBaseForm::tr("По центру"), TBaseForm::tr("Вправо")});
    ComboBoxTextAlign->setCurrentIndex(1);

    ButtonTextScroll = new TSpeedButton(QStringLiteral("ButtonTextScroll"), TBaseForm::tr("Бегущая строка"),
                                        TBaseForm::tr("Текст бежит по кадрам от «От кадра» до «До кадра»"), page);
    ButtonTextScroll->setGeometry(8, 140, 140, 26);
    ButtonOptimiseOrder = new TSpeedButton(QStringLiteral("ButtonOptimiseOrder"), TBaseForm::tr("Оптимизировать порядок"),
                                           TBaseForm::tr("Линии кадра в порядке наименьшего холостого хода"), page);
    ButtonOptimiseOrder->setGeometry(156, 140, 192, 26);
    ButtonImportDrawing = new TSpeedButton(QStringLiteral("ButtonImportDrawing"), TBaseForm::tr("Импорт рисунка..."),
                                           TBaseForm::tr("SVG, DXF или картинка (обводится) в текущий кадр"), page);
    ButtonImportDrawing->setGeometry(8, 174, 140, 26);
    ButtonImportVideo = new TSpeedButton(QStringLiteral("ButtonImportVideo"), TBaseForm::tr("Импорт видео..."),
                                         TBaseForm::tr("Видео обводится кадр за кадром в кадры от «От кадра» до «До кадра»"), page);
    ButtonImportVideo->setGeometry(156, 174, 192, 26);
    ButtonTextToTimeline = new TSpeedButton(QStringLiteral("ButtonTextToTimeline"), TBaseForm::tr("Строку на таймлайн"),
                                            TBaseForm::tr("Бегущая строка по кадрам от «От кадра» до «До кадра» и клип этих кадров на таймлайне у головки"), page);
    ButtonTextToTimeline->setGeometry(8, 208, 140, 26);

    // Connected after all start values are set, so building the page does not draw into the
    // current frame.
    QObject::connect(MemoText, &QPlainTextEdit::textChanged, page, [this] { draw(); });
    QObject::connect(ComboBoxTextFont, &QComboBox::currentIndexChanged, page, [this] { draw(); });
    QObject::connect(ComboBoxTextAlign, &QComboBox::currentIndexChanged, page, [this] { draw(); });
    QObject::connect(SpinEditTextSize, &QSpinBox::valueChanged, page, [this] { draw(); });
    QObject::connect(SpinEditTextSpacing, &QSpinBox::valueChanged, page, [this] { draw(); });
    ButtonTextScroll->onClick([this] {
        if (!MemoText->toPlainText().isEmpty())
            Commands().run(QStringLiteral("text.scroll"), arguments());
    });
    ButtonTextToTimeline->onClick([this] { scrollOntoTimeline(); });
    ButtonOptimiseOrder->onClick([] { Commands().run(QStringLiteral("frame.optimiseOrder")); });
    ButtonImportDrawing->onClick([this] {
        FileDialog dialog{QStringLiteral("OpenDialogDrawing"),
                          TBaseForm::tr("Рисунки (*.svg *.dxf *.png *.jpg *.bmp *.pbm)|*.svg;*.dxf;*.png;*.jpg;*.bmp;*.pbm"), QStringLiteral("svg"), {}};
        if (ExecuteOpen(page_->window(), dialog))
            OpenImportDrawingForm(dialog.fileName, page_->window());
    });
    ButtonImportVideo->onClick([this] {
        FileDialog dialog{QStringLiteral("OpenDialogVideo"),
                          TBaseForm::tr("Видео (*.mp4 *.mkv *.avi *.mov *.webm *.gif)|*.mp4;*.mkv;*.avi;*.mov;*.webm;*.gif"), QStringLiteral("mp4"), {}};
        if (!ExecuteOpen(page_->window(), dialog))
            return;
        // The range 0 to 1 is a stand-by until the first progress report brings the real total.
        QProgressDialog progress(TBaseForm::tr("Обводка видео..."), TBaseForm::tr("Отмена"), 0, 1, page_->window());
        progress.setObjectName(QStringLiteral("ProgressVideo"));
        progress.setWindowModality(Qt::WindowModal);
        // Without this the dialog would wait for Qt's default delay before it appears.
        progress.setMinimumDuration(0);
        VideoProgress() = [&progress](int done, int total) {
            // The maximum goes first, so that done is measured against the right total. As the
            // dialog is modal, setValue also processes events, which lets a press on Cancel arrive
            // during the import; from then on the callback returns false.
            progress.setMaximum(total);
            progress.setValue(done);
            return !progress.wasCanceled();
        };
        Commands().run(QStringLiteral("import.video"), {dialog.fileName});
        // The callback refers to the local dialog, so it has to be emptied before progress goes
        // out of scope.
        VideoProgress() = {};
    });
}

QVariantList TTextArea::arguments() const
{
    // The commands take these by position: text, font id, size, spacing, alignment.
    // scrollOntoTimeline relies on the alignment being the fifth and last.
    return {MemoText->toPlainText(), ComboBoxTextFont->currentData().toString(), SpinEditTextSize->value(),
            SpinEditTextSpacing->value(), ComboBoxTextAlign->currentIndex()};
}

// Returns false for an empty text or when text.scroll fails, and the timeline is not touched then.
// Otherwise the result is that of timeline.clip.add, which runs when the scroll's frames are
// already done.
bool TTextArea::scrollOntoTimeline()
{
    if (MemoText->toPlainText().isEmpty())
        return false;
    const ShowRange range = Document().range();
    // The range may be entered backwards: begin 20 and finish 5 give first = 5 and last = 20, so
    // the length below is never negative.
    const int first = std::min(range.begin, range.finish), last = std::max(range.begin, range.finish);
    QVariantList args = arguments();
    // Cuts off the alignment, so that first and last take the fifth and sixth positions: {text,
    // font id, size, spacing, first, last}.
    args.resize(4);
    args << first << last;
    if (!Commands().run(QStringLiteral("text.scroll"), args))
        return false;
    // The frames at the tape's playback rate, from the play head, on the first
    // track with room there (a new track after the last when none has).
    const double rate = 1000.0 / ShowPlayer::tapeInterval(SettingsBlock[Slot::PlaybackPeriod]);
    // A clock position before zero counts as the timeline's start.
    const double start = std::max(0.0, Player().clock().positionSeconds());
    // Both ends belong to the clip: frames 5 to 20 are 16 frames, which last 1.6 seconds at 10
    // frames a second (an interval of 100 milliseconds).
    const double length = (last - first + 1) / rate;
    const std::vector<TimelineTrack>& tracks = ShowTimeline().timeline().tracks;
    int track = 0;
    // Stops at the first track where the whole span from start is free. When none is, or there are
    // no tracks, track ends up equal to their number, the index just after the last.
    while (track < int(tracks.size()) && ClipOverlaps(tracks[size_t(track)], start, length))
        ++track;
    // The range counts frames from 1 and the clip from 0, so frames 5 to 20 become from = 4 and to
    // = 19. The speed is the same rate the length was computed with; changing one without the
    // other would make the clip end before or after its frames do.
    return Commands().run(QStringLiteral("timeline.clip.add"),
                          {QVariantMap{{QStringLiteral("track"), track}, {QStringLiteral("start"), start},
                                       {QStringLiteral("length"), length}, {QStringLiteral("from"), first - 1},
                                       {QStringLiteral("to"), last - 1}, {QStringLiteral("rate"), QStringLiteral("second")},
                                       {QStringLiteral("speed"), rate}, {QStringLiteral("loop"), false},
                                       {QStringLiteral("free"), true}}});
}

// An emptied text field runs no command, so the frame keeps what was drawn last.
void TTextArea::draw()
{
    if (MemoText->toPlainText().isEmpty())
        return;
    Commands().run(QStringLiteral("text.draw"), arguments());
}

// The caller gets no pointer to the area. It must live as long as the page, because the handlers
// of the page's controls hold its address, and it is deleted when the page is destroyed.
void BuildTextArea(QWidget* page)
{
    auto* area = new TTextArea(page);
    QObject::connect(page, &QObject::destroyed, [area] { delete area; });
}
