// The tape area: the range fields, the splines group, PLAY and the speed bar,
// built at their design places on the tab "Лента". The fields type into the
// document's range by range.set; the spline buttons run the range.morph*
// commands (document/range_commands.cpp).
#include "ui/main_window/tape_area.h"

#include "document/command_table.h"
#include "document/show_document.h"
#include "ui/toolkit/controls.h"

#include <QCoreApplication>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>

#include <utility>

namespace {
QString Tr(const char* text)
{
    return QCoreApplication::translate("TBaseForm", text);
}

// A slot is a unit of 10 milliseconds: slot 100 reads as 1000.
QString SpeedText(int64_t slot)
{
    return QCoreApplication::translate("TBaseForm", "Скорость смены кадров %1 mc").arg(slot * 10);
}
} // namespace

TTapeArea::TTapeArea(QWidget* page) : Page(page)
{
    GroupBox1 = new QGroupBox(QCoreApplication::translate("TBaseForm", "От кадра  До кадра         B кадр "), page);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 90, 260, 60);
    const QString finishHint =
        QCoreApplication::translate("TBaseForm", "Последний кадр, на котором закончится преобразование");
    SpinEditCrossBegin = new TSpinEdit(
        QStringLiteral("SpinEditCrossBegin"), 1, 990, 1,
        QCoreApplication::translate("TBaseForm", "Первый кадр, с которого начнется преобразование"), GroupBox1);
    SpinEditCrossFinish = new TSpinEdit(QStringLiteral("SpinEditCrossFinish"), 3, 1000, 3, finishHint, GroupBox1);
    SpinEditBegKardCopy = new TSpinEdit(QStringLiteral("SpinEditBegKardCopy"), 3, 1090, 4, finishHint, GroupBox1);
    // The three fields in a row, 8 pixels in and 26 down from the group's edge, 12 apart.
    auto* row = new QHBoxLayout(GroupBox1);
    const QRect inside = GroupBox1->contentsRect();
    // The layout counts its margins from the group's contents rectangle, not from its outer edge,
    // so the part the frame and title already take is subtracted. If the contents began 18 pixels
    // down, the top margin would be 26 - 18 = 8.
    row->setContentsMargins(8 - inside.left(), 26 - inside.top(), 0, 0);
    row->setSpacing(12);
    for (TSpinEdit* field : {SpinEditCrossBegin, SpinEditCrossFinish, SpinEditBegKardCopy}) {
        field->setFixedSize(72, 22);
        row->addWidget(field, 0, Qt::AlignLeft | Qt::AlignTop);
    }
    // The stretch takes the width left over, which keeps the three fields together at the left.
    row->addStretch();
    // Each field reports under its own Field value, which is also the position of its argument in
    // range.set. Writes by showRange may arrive here too; fieldChanged drops them by the
    // showingRange_ flag.
    SpinEditCrossBegin->onChange([this] { fieldChanged(Begin); });
    SpinEditCrossFinish->onChange([this] { fieldChanged(Finish); });
    SpinEditBegKardCopy->onChange([this] { fieldChanged(CopyTarget); });

    GroupBox2 = new QGroupBox(QCoreApplication::translate("TBaseForm", "Сплайны "), page);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(8, 158, 260, 60);
    // The buttons carry small glyphs instead of captions; each runs its command.
    const auto addButton = [this](const char* name, const char* glyph, const char* hint, int i, const char* command) {
        // The hint comes in as the untranslated source text: QT_TRANSLATE_NOOP at the calls below
        // just marks it for translation, and Tr looks it up here. A hint passed without that mark
        // would not be collected for the translators.
        auto* button = new TSpeedButton(QString::fromLatin1(name), QString(), Tr(hint), GroupBox2);
        button->setText(QString::fromUtf8(glyph));
        // i is the button's place in the row: 30 pixels wide with a gap of 4. The last one, i = 6,
        // starts at 212 and ends at 242, inside the group's 260.
        button->setGeometry(8 + i * 34, 22, 30, 30);
        // A null command leaves the button without a click handler. Otherwise the handler keeps
        // its own QString of the command's name and looks the command up by it at each click.
        if (command)
            button->onClick([id = QString::fromLatin1(command)] { Commands().run(id); });
        return button;
    };
    SpeedButtonMorfingLinear = addButton("SpeedButtonMorfingLinear", "╱",
                                         QT_TRANSLATE_NOOP("TBaseForm", "Выполнить линейный сплайн между кадрами"), 0,
                                         "range.morphLinear");
    SpeedButtonMorfingGor = addButton("SpeedButtonMorfingGor", "—",
                                      QT_TRANSLATE_NOOP("TBaseForm", "Уменьшить фигуру до горизонтальной линии"), 1,
                                      "range.morphHorizontal");
    SpeedButtonMorfingVertical = addButton("SpeedButtonMorfingVertical", "│",
                                           QT_TRANSLATE_NOOP("TBaseForm", "Уменьшить фигуру до вертикальной лини"), 2,
                                           "range.morphVertical");
    SpeedButtonMorfingToPoint = addButton("SpeedButtonMorfingToPoint", "•",
                                          QT_TRANSLATE_NOOP("TBaseForm", "Уменьшить фигуру до точки"), 3,
                                          "range.morphToPoint");
    // Three places without a command: shown disabled.
    SpeedButton15 = addButton("SpeedButton15", "", "", 4, nullptr);
    SpeedButton16 = addButton("SpeedButton16", "", "", 5, nullptr);
    SpeedButton17 = addButton("SpeedButton17", "", "", 6, nullptr);
    SpeedButton15->setEnabled(false);
    SpeedButton16->setEnabled(false);
    SpeedButton17->setEnabled(false);
}

// Must run before setPlaying, clickPlay, onPlay and showSpeed, which use these controls without a
// check. The controls go straight onto the page, not into one of the groups.
void TTapeArea::buildPlayback()
{
    SpeedButtonPlay =
        new TSpeedButton(QStringLiteral("SpeedButtonPlay"), QStringLiteral("PLAY"),
                         QCoreApplication::translate("TBaseForm", "Включить\\выключить  движение ленты "), Page);
    SpeedButtonPlay->makeToggle();
    SpeedButtonPlay->setGeometry(8, 6, 73, 33);
    QFont bold = SpeedButtonPlay->font();
    bold.setBold(true);
    SpeedButtonPlay->setFont(bold);
    QPalette green = SpeedButtonPlay->palette();
    green.setColor(QPalette::ButtonText, QColor(0, 128, 0));
    SpeedButtonPlay->setPalette(green);

    // Starts at slot 100, so it reads 1000, matching the 100 given to the bar below. Later changes
    // reach the label through showSpeed.
    LabelSpeedShow = MakeLabel(QStringLiteral("LabelSpeedShow"), SpeedText(100), Page);
    LabelSpeedShow->setGeometry(92, 4, 300, 16);
    ScrollBarSpeed = new TScrollBar(QStringLiteral("ScrollBarSpeed"), 1, 250, 100, 10, Page);
    ScrollBarSpeed->setToolTip(QCoreApplication::translate("TBaseForm", "Скорость смены кадров мультика"));
    ScrollBarSpeed->setGeometry(92, 22, 300, 16);
}

// ----- the range fields -----

TSpinEdit* TTapeArea::field(Field which) const
{
    // Whatever is neither Begin nor Finish yields the copy target field, so a new Field value
    // would need its own case here.
    return which == Begin ? SpinEditCrossBegin : which == Finish ? SpinEditCrossFinish : SpinEditBegKardCopy;
}

// Runs range.set with just the changed field's value; the other two positions stay invalid or are
// left off.
void TTapeArea::fieldChanged(Field which)
{
    if (showingRange_)
        return;
    // One place for each Field value, so this list must grow with the enum. The changed value goes
    // to its own position and the invalid ones after it are cut off: Begin = 5 sends {5}, Finish =
    // 12 sends {invalid, 12}, CopyTarget = 4 sends {invalid, invalid, 4}. The leading invalid
    // entries have to stay, as they hold the position. The loop ends at the valid value at the
    // latest.
    CommandArgs args{QVariant(), QVariant(), QVariant()};
    args[which] = field(which)->value();
    while (!args.isEmpty() && !args.last().isValid())
        args.removeLast();
    Commands().run(QStringLiteral("range.set"), args);
}

// Brings the fields in line with the document without sending anything back to it.
void TTapeArea::showRange(const ShowRange& r)
{
    // Set before the first write and cleared after the last. The fields are written one after
    // another, so without the flag a change reported by the first would run range.set while the
    // others still show the old range.
    showingRange_ = true;
    for (auto [which, value] : {std::pair{Begin, r.begin}, std::pair{Finish, r.finish},
                                std::pair{CopyTarget, r.copyTarget}}) {
        // Compares numbers, not texts, so a field that already has the right value is not
        // rewritten while the user is typing in it.
        if (field(which)->value() != value)
            field(which)->typeText(QString::number(value)); // a typed number stays as it was typed
    }
    showingRange_ = false;
}

// Unlike showRange this leaves showingRange_ alone, so a change the field reports goes on to
// range.set like typed input.
void TTapeArea::setField(Field which, int value)
{
    field(which)->setValue(value);
}

// ----- PLAY and the speed bar -----

bool TTapeArea::playing() const
{
    // False as well before buildPlayback has made the button, so this one may be asked at any
    // time.
    return SpeedButtonPlay && SpeedButtonPlay->down();
}

void TTapeArea::setPlaying(bool down)
{
    SpeedButtonPlay->setDown(down);
}

void TTapeArea::clickPlay()
{
    SpeedButtonPlay->click();
}

void TTapeArea::onPlay(std::function<void()> clicked)
{
    SpeedButtonPlay->onClick(std::move(clicked));
}

// Writes the label's text and nothing else: the bar keeps its position, so a caller that changes
// the slot by other means has to move the bar itself.
void TTapeArea::showSpeed(int slot)
{
    LabelSpeedShow->setText(SpeedText(slot));
}
