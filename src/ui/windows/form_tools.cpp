/*
 * Lays out the Options window at fixed positions and keeps its controls, captions and settings in
 * agreement. bindings_ joins the bound controls to their values, and a view on each step bar
 * rewrites the caption above it. The Change and Click methods of those controls only pass the
 * control's name to bindings_. ReturnTools does the full refill, while ReturnChangedControls and
 * ShowChoices only show values. The interface language stays outside the bindings and goes
 * straight to AppSettings.
 */
#include "ui/windows/form_tools.h"

#include "ui/toolkit/bound_controls.h"
#include "ui/toolkit/tool_glyphs.h"

#include "core/app_settings.h"
#include "core/language.h"
#include "core/settings_slots.h"
#include "core/store.h"
#include "devices/laser_outputs.h"
#include "ui/application.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QStyle>


// The extern declarations in the header give these constants external linkage. Without them, const
// at namespace scope would keep them local to this source.
const QString DeviceText = QStringLiteral("Device? ");
const QString SerialNumberText = QStringLiteral("Nomber? ");
const QString DeviceTypeText = QStringLiteral("TipFTDI? ");

namespace {
// A speed button that shows only a glyph.
TSpeedButton* GlyphButton(const QString& name, QWidget* parent)
{
    auto* button = new TSpeedButton(name, QString(), QString(), parent);
    // The object name also selects the glyph, so renaming a button changes what ToolGlyph is asked
    // for.
    button->setIcon(ToolGlyph(name));
    button->setText(QString());
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return button;
}

// The bar's 0 .. 255 is shown as a signed angle around 127: position 127 reads 0 degrees, 0 reads
// -127 and 255 reads 128.
QString RotateText(int position)
{
    return QCoreApplication::translate("TFormTools", "Угол поворота %1 град.").arg(position - 127);
}
// arg() replaces only %1 and leaves the last percent sign as text, so position 10 reads "10%".
QString SizeText(int position)
{
    return QCoreApplication::translate("TFormTools", "Изменение размера на %1%").arg(position);
}
QString ShiftText(int position)
{
    return QCoreApplication::translate("TFormTools", "Сдвиг фигуры на %1%").arg(position);
}
} // namespace

TFormTools::TFormTools(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormTools"));
    setWindowTitle(tr("FormTools"));
    // Follows from the two groups inside: the width is 4 + 284 + 4 = 292, and the language group
    // ends at 404 + 84 = 488, which leaves 4 below. Moving or growing a group means changing this
    // too.
    setFixedSize(292, 492);

    GroupBoxtools = new QGroupBox(tr("Опции и установки "), this);
    GroupBoxtools->setObjectName(QStringLiteral("GroupBoxtools"));
    GroupBoxtools->setGeometry(4, 4, 284, 396);
    QWidget* box = GroupBoxtools;

    SpeedButtonUpDate = GlyphButton(QStringLiteral("SpeedButtonUpDate"), box);
    SpeedButtonUpDate->setGeometry(252, 16, 24, 24);

    // The three editing steps; their captions are replaced by ReturnTools below.
    LabelUgolPov = MakeLabel(QStringLiteral("LabelUgolPov"), tr("Угол поворота"), box);
    LabelUgolPov->setGeometry(8, 20, 236, 16);
    // Starts at 127, which RotateText shows as no rotation.
    ScrollBarLevelRotate = new TScrollBar(QStringLiteral("ScrollBarLevelRotate"), 0, 255, 127, 10, box);
    ScrollBarLevelRotate->setGeometry(8, 38, 236, 16);
    LabelSizeTL = MakeLabel(QStringLiteral("LabelSizeTL"), tr("Изменение размера "), box);
    LabelSizeTL->setGeometry(8, 60, 236, 16);
    ScrollBarSizeTool = new TScrollBar(QStringLiteral("ScrollBarSizeTool"), 1, 100, 10, 10, box);
    ScrollBarSizeTool->setGeometry(8, 78, 236, 16);
    LabelSdvigTool = MakeLabel(QStringLiteral("LabelSdvigTool"), tr("Уровень сдвига"), box);
    LabelSdvigTool->setGeometry(8, 100, 236, 16);
    ScrollBarSdwigs = new TScrollBar(QStringLiteral("ScrollBarSdwigs"), 1, 100, 20, 10, box);
    ScrollBarSdwigs->setGeometry(8, 118, 236, 16);

    // Each step also takes a typed value, in a field at the right end of its bar.
    for (TScrollBar* bar : {ScrollBarLevelRotate, ScrollBarSizeTool, ScrollBarSdwigs}) {
        // ScrollBarSizeTool, for example, gets a field named SpinEditSizeTool.
        QString name = bar->objectName();
        name.replace(QLatin1String("ScrollBar"), QLatin1String("SpinEdit"));
        auto* field = new TBarField(name, bar, box);
        // Room for three digits, as the largest value of these bars is 255, and 12 pixels for the
        // field's edges.
        const int width = field->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 12;
        const QRect place = bar->geometry();
        // The bar gives up the field's width and a gap of 2. With a field 40 wide, the bar at x 8
        // shrinks from 236 to 194 and covers 8 .. 201, and the field takes 204 .. 243, ending
        // where the bar used to end. place keeps the old geometry for both steps.
        bar->setGeometry(place.x(), place.y(), place.width() - width - 2, place.height());
        // QRect::right() is the last pixel inside, hence the + 1. One pixel higher and two taller
        // keeps the field centred on its bar.
        field->setGeometry(place.right() + 1 - width, place.y() - 1, width, place.height() + 2);
    }

    // Controls without an effect.
    CheckBox1 = new TCheckBox(QStringLiteral("CheckBox1"), tr("Стоп перед границей"), false, box);
    CheckBox1->setGeometry(8, 142, 176, 18);
    Label4 = MakeLabel(QStringLiteral("Label4"), tr("при сдвиге"), box);
    Label4->setGeometry(188, 143, 88, 16);
    SpeedButtonLenGMaxAll = GlyphButton(QStringLiteral("SpeedButtonLenGMaxAll"), box);
    SpeedButtonLenGMaxAll->setGeometry(8, 166, 24, 22);
    LabelLengKadr = MakeLabel(QStringLiteral("LabelLengKadr"), tr("Leng"), box);
    LabelLengKadr->setToolTip(tr("Установить длинну текущего кадра"));
    LabelLengKadr->setGeometry(40, 169, 32, 16);
    CheckBoxLengKadr = new TCheckBox(QStringLiteral("CheckBoxLengKadr"), QString(), false, box);
    CheckBoxLengKadr->setGeometry(76, 168, 20, 18);
    ScrollBarAllLengKadr = new TScrollBar(QStringLiteral("ScrollBarAllLengKadr"), 1, 2000, 255, 10, box);
    ScrollBarAllLengKadr->setGeometry(8, 192, 266, 16);
    // Shown disabled, with their captions and hints, until they have an operation.
    for (QWidget* inert : std::initializer_list<QWidget*>{CheckBox1, Label4, SpeedButtonLenGMaxAll, LabelLengKadr,
                                                          CheckBoxLengKadr, ScrollBarAllLengKadr})
        inert->setEnabled(false);

    // Behaviour switches read by other commands.
    CheckBoxInsertKadr = new TCheckBox(QStringLiteral("CheckBoxInsertKadr"), tr("+ Кадр при вставке"), false, box);
    CheckBoxInsertKadr->setGeometry(8, 216, 266, 18);
    CheckBoxRepeat = new TCheckBox(QStringLiteral("CheckBoxRepeat"), tr("Повтор без конца"), true, box);
    CheckBoxRepeat->setGeometry(8, 238, 266, 18);
    CheckBoxSpringCopyGroup = new TCheckBox(QStringLiteral("CheckBoxSpringCopyGroup"),
                                            tr("К новому Кадру при копировании "), true, box);
    CheckBoxSpringCopyGroup->setGeometry(8, 260, 266, 18);

    // The settings-file switches; both start checked until the slots say otherwise.
    CheckBoxLoadINI = new TCheckBox(QStringLiteral("CheckBoxLoadINI"), tr("Установки из INI файла"), true, box);
    CheckBoxLoadINI->setGeometry(8, 282, 266, 18);
    CheckBoxSaveINI = new TCheckBox(QStringLiteral("CheckBoxSaveINI"), tr("Запись INI файла перед выходом "),
                                    true, box);
    CheckBoxSaveINI->setGeometry(8, 304, 266, 18);

    LabAllDevise = MakeLabel(QStringLiteral("LabAllDevise"), DeviceText, box);
    LabAllDevise->setGeometry(8, 332, 266, 16);
    LabSerialNomber = MakeLabel(QStringLiteral("LabSerialNomber"), SerialNumberText, box);
    LabSerialNomber->setGeometry(8, 350, 266, 16);
    LabTipFtdi = MakeLabel(QStringLiteral("LabTipFtdi"), DeviceTypeText, box);
    LabTipFtdi->setGeometry(8, 368, 266, 16);

    // Below the settings: the interface language, which applies from the next start.
    RadioGroupLanguage = new TRadioGroup(QStringLiteral("RadioGroupLanguage"),
                                         tr("Язык интерфейса (со следующего запуска)"),
                                         {tr("Как в системе"), tr("Русский"), QStringLiteral("English")}, this);
    RadioGroupLanguage->setGeometry(4, 404, 284, 84);
    const QString kept = LanguageFromOption(AppSettings().value(QLatin1String(LanguageSettingsKey)).toString());
    // A kept value other than ru or en selects the first entry, the system's language.
    RadioGroupLanguage->setItemIndex(kept == QLatin1String("ru") ? 1 : kept == QLatin1String("en") ? 2 : 0);
    // Connected after the index is set, so filling in the kept choice cannot count as a choice by
    // the user.
    RadioGroupLanguage->onClick([this] { RadioGroupLanguageClick(); });

    bindings_ = new TBoundControls(this, {BoundGroup::Options});
    // The keys are the bars' object names, the same ones the Change methods pass to changed(), so
    // a renamed bar has to be renamed in all these places.
    bindings_->view("ScrollBarLevelRotate", [this](int v) { LabelUgolPov->setText(RotateText(v)); });
    bindings_->view("ScrollBarSizeTool", [this](int v) { LabelSizeTL->setText(SizeText(v)); });
    bindings_->view("ScrollBarSdwigs", [this](int v) { LabelSdvigTool->setText(ShiftText(v)); });
    SpeedButtonUpDate->onClick([this] { SpeedButtonUpDateClick(); });

    // Comes last, as it needs bindings_ and the labels. It also replaces the captions given to the
    // step labels above.
    ReturnTools();
}

void TFormTools::RadioGroupLanguageClick()
{
    // Index 0, or no selection at all, removes the key instead of storing a value, so a missing
    // key means the system's language.
    const int index = RadioGroupLanguage->itemIndex();
    if (index == 1 || index == 2)
        AppSettings().setValue(QLatin1String(LanguageSettingsKey), index == 1 ? QStringLiteral("ru") : QStringLiteral("en"));
    else
        AppSettings().remove(QLatin1String(LanguageSettingsKey));
    // Writes the choice out now, without waiting for the settings object to do it later.
    AppSettings().sync();
}

// Takes the positions from the bars, not from the slots, so a caption agrees with the bar under
// it. It sets all three even when no bar has moved.
void TFormTools::showStepLabels()
{
    LabelUgolPov->setText(RotateText(ScrollBarLevelRotate->position()));
    LabelSizeTL->setText(SizeText(ScrollBarSizeTool->position()));
    LabelSdvigTool->setText(ShiftText(ScrollBarSdwigs->position()));
}

// This and the next four methods report a change by the control's name, which must equal the
// object name given in the constructor.
void TFormTools::ScrollBarLevelRotateChange()
{
    bindings_->changed("ScrollBarLevelRotate");
}

void TFormTools::ScrollBarSizeToolChange()
{
    bindings_->changed("ScrollBarSizeTool");
}

void TFormTools::ScrollBarSdwigsChange()
{
    bindings_->changed("ScrollBarSdwigs");
}

void TFormTools::CheckBoxLoadINIClick()
{
    bindings_->changed("CheckBoxLoadINI");
}

void TFormTools::CheckBoxSaveINIClick()
{
    bindings_->changed("CheckBoxSaveINI");
}

void TFormTools::ReturnTools()
{
    ShowDeviceLabels();
    // Each control takes its slot; its command runs when that changes it,
    // which writes the (normalised) value back into the slot.
    SyncBoundGroup(BoundGroup::Options);
    // Shown after the commands have run, so the controls hold the normalised values. The captions
    // are read from the bars and therefore come after this.
    bindings_->showGroup(BoundGroup::Options);
    showStepLabels();
}

// Lighter than ReturnTools: it calls no SyncBoundGroup and does not ask for the device again.
void TFormTools::ReturnChangedControls(const ShowChanges& what)
{
    bindings_->showSlots(what);
}

// Shows the whole Options group, the settings as well as the choices, without the sync that
// ReturnTools does first.
void TFormTools::ShowChoices()
{
    bindings_->showGroup(BoundGroup::Options);
}

void TFormTools::ShowDeviceLabels()
{
    // Missing outputs and outputs without a device both end as nullopt, so the labels fall back to
    // the three texts in either case. The device is asked once, which keeps the three labels about
    // the same one.
    const std::optional<DeviceInfo> device = ProgramOutputs ? ProgramOutputs->stage().device() : std::nullopt;
    LabAllDevise->setText(device ? device->name : DeviceText);
    // The serial number label shows the device's address.
    LabSerialNomber->setText(device ? device->address : SerialNumberText);
    LabTipFtdi->setText(device ? device->type : DeviceTypeText);
}

void TFormTools::FormActivate()
{
    ReturnTools();
}

void TFormTools::SpeedButtonUpDateClick()
{
    ReturnTools();
}

void TFormTools::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // ActivationChange comes when the window gains the activation and when it loses it.
    // isActiveWindow() lets only the first through, so leaving the window does not refill it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TFormTools::closeEvent(QCloseEvent* event)
{
    // Accepting the event does not delete the window, as WA_DeleteOnClose is not set here, so its
    // public control pointers stay valid.
    hide(); // the window lives until the program ends
    event->accept();
}
