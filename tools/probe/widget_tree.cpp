/*
 * Turns a live widget tree into tab-separated text and builds plain widgets back from that text.
 * On the way out, Describe and DescribeChildren call each other down the tree and Format writes a
 * line for each widget, a parent before its children. On the way back, BuildBareWindow reads the
 * lines in the same order, finds the parent of each from its depth, and lets Make create the
 * widget. The two directions share only the Line fields, so a change to their order or to the
 * meaning of state has to be made on both sides.
 */
#include "probe/widget_tree.h"

#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <vector>

namespace {

// The order here is free, since KindOf takes the nearest class and not the first name. A name
// added here needs its own branch in Make, or it is built as a plain QWidget.
const char* const Kinds[] = {"QScrollArea", "QMenuBar", "QMenu",     "QToolBar",     "QStatusBar",   "QTabWidget",
                             "QGroupBox", "QLabel",   "QScrollBar",   "QCheckBox",    "QRadioButton",
                             "QSpinBox",  "QLineEdit", "QPushButton", "QToolButton", "QFrame"};

QString KindOf(const QWidget* w)
{
    // Goes from the widget's own class up through its bases, so the most derived match wins: a
    // QLabel subclass gives QLabel, although QLabel is itself a QFrame.
    for (const QMetaObject* m = w->metaObject(); m; m = m->superClass())
        for (const char* kind : Kinds)
            if (qstrcmp(m->className(), kind) == 0)
                return QString::fromLatin1(kind);
    return QStringLiteral("QWidget");
}

// Kinds whose children are Qt's own.
bool IsLeaf(const QString& kind)
{
    // Whatever is not named here counts as a leaf. QScrollArea and QTabWidget do too, but Describe
    // handles them before it asks.
    return kind != QLatin1String("QWidget") && kind != QLatin1String("QFrame") && kind != QLatin1String("QGroupBox")
           && kind != QLatin1String("QToolBar") && kind != QLatin1String("QStatusBar")
           && kind != QLatin1String("QMenuBar") && kind != QLatin1String("QMenu");
}

QString Clean(QString text)
{
    // These three characters separate lines, fields and items, so one inside a text would shift
    // the fields after it. Each becomes a space, and reading does not bring it back.
    return text.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '))
        .replace(QChar(0x1f), QLatin1Char(' '));
}

struct Line {
    int depth = 0;
    QString kind;
    // Relative to the parent widget; a Content line holds only a size, at 0,0.
    QRect geometry;
    bool visible = true;
    // Its meaning depends on kind. Buttons: bit 0 checked, bit 1 auto-raise, so 3 is a checked
    // auto-raise tool button. Scroll bar: 1 for vertical. Scroll area: 1 for a resizable content
    // widget. Tab widget: the current index. Page: its own index.
    int state = 0;
    // The icon's width, used for both sides when built; 0 means no icon.
    int iconSize = 0;
    // An empty background means that the widget does not fill its own.
    QString font, background, text;
    QStringList items;
    QString name;
};

QString Format(const Line& l)
{
    // Items are cleaned one by one before the join, so that the \x1f between them is the only one
    // left in the field.
    QStringList items;
    for (const QString& i : l.items)
        items << Clean(i);
    return QStringList{QString::number(l.depth), l.kind, QString::number(l.geometry.x()),
                       QString::number(l.geometry.y()), QString::number(l.geometry.width()),
                       QString::number(l.geometry.height()), QString::number(int(l.visible)),
                       QString::number(l.state), QString::number(l.iconSize), l.font, l.background, Clean(l.text),
                       items.join(QChar(0x1f)), Clean(l.name)}
        .join(QLatin1Char('\t'));
}

void Describe(const QWidget* w, int depth, const QWidget* top, QStringList& out);

void DescribeChildren(const QWidget* parent, int depth, const QWidget* top, QStringList& out)
{
    // Layouts, actions and other children that are not widgets fail the cast. A widget skipped for
    // its qt_ name takes its whole subtree with it.
    for (const QObject* o : parent->children())
        if (const auto* child = qobject_cast<const QWidget*>(o))
            if (!child->objectName().startsWith(QLatin1String("qt_")))
                Describe(child, depth, top, out);
}

void Describe(const QWidget* w, int depth, const QWidget* top, QStringList& out)
{
    Line l;
    l.depth = depth;
    l.kind = KindOf(w);
    l.geometry = w->geometry();
    // isVisibleTo asks whether the widget would show if top were shown, so a window that is not on
    // screen is still described properly.
    l.visible = w == top || w->isVisibleTo(top);
    l.font = w->font().toString();
    l.name = w->objectName();
    if (w->autoFillBackground())
        l.background = w->palette().color(w->backgroundRole()).name();
    // No class tested in this chain derives from another one in it, so at most one branch can fit.
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
        l.text = b->text();
        l.state = b->isChecked() ? 1 : 0;
        if (!b->icon().isNull())
            l.iconSize = b->iconSize().width();
        if (const auto* t = qobject_cast<const QToolButton*>(w); t && t->autoRaise())
            l.state |= 2;
    } else if (const auto* label = qobject_cast<const QLabel*>(w)) {
        l.text = label->text();
    } else if (const auto* group = qobject_cast<const QGroupBox*>(w)) {
        l.text = group->title();
    } else if (const auto* bar = qobject_cast<const QScrollBar*>(w)) {
        l.state = bar->orientation() == Qt::Vertical ? 1 : 0;
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
        l.text = edit->text();
    } else if (const auto* menu = qobject_cast<const QMenu*>(w)) {
        l.text = menu->title();
        // An action that opens a submenu is left out, because a submenu that is a child of this
        // menu gets a line of its own.
        for (const QAction* a : menu->actions())
            if (!a->menu())
                l.items << a->text();
    } else if (const auto* area = qobject_cast<const QScrollArea*>(w)) {
        l.state = area->widgetResizable() ? 1 : 0;
    } else if (const auto* tabs = qobject_cast<const QTabWidget*>(w)) {
        l.state = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i)
            l.items << tabs->tabText(i);
    }
    out << Format(l);
    // The children of these two are Qt's inner widgets, so the walk goes on from the content or
    // the pages instead. The extra line takes one level: for an area at depth 2, Content is at 3
    // and its widgets at 4.
    if (const auto* area = qobject_cast<const QScrollArea*>(w)) {
        if (const QWidget* content = area->widget()) {
            Line inside;
            inside.depth = depth + 1;
            inside.kind = QStringLiteral("Content");
            inside.geometry = QRect(QPoint(), content->minimumSize());
            out << Format(inside);
            DescribeChildren(content, depth + 2, top, out);
        }
    } else if (const auto* tabs = qobject_cast<const QTabWidget*>(w)) {
        for (int i = 0; i < tabs->count(); ++i) {
            Line page;
            page.depth = depth + 1;
            page.kind = QStringLiteral("Page");
            page.state = i;
            out << Format(page);
            DescribeChildren(tabs->widget(i), depth + 2, top, out);
        }
    } else if (!IsLeaf(l.kind)) {
        DescribeChildren(w, depth + 1, top, out);
    }
}

QIcon PlainIcon(int size)
{
    QPixmap p(size, size);
    p.fill(Qt::darkGray);
    return QIcon(p);
}

QWidget* Make(const Line& l, QWidget* parent, const QString& iconFolder)
{
    const QString& k = l.kind;
    QWidget* w = nullptr;
    // The QTabWidget branch has already made the pages, so this only looks one up by its index.
    if (k == QLatin1String("Page")) {
        auto* tabs = qobject_cast<QTabWidget*>(parent);
        return tabs ? tabs->widget(l.state) : nullptr;
    }
    if (k == QLatin1String("Content")) {
        auto* area = qobject_cast<QScrollArea*>(parent);
        if (!area)
            return nullptr;
        // Made without a parent, as setWidget hands it to the area.
        auto* content = new QWidget;
        content->setMinimumSize(l.geometry.size());
        area->setWidget(content);
        return content;
    }
    if (k == QLatin1String("QMenu")) {
        auto* menu = new QMenu(l.text, parent);
        for (const QString& item : l.items)
            menu->addAction(item);
        // A submenu's line comes after its parent's, so submenus end up below the plain items.
        if (auto* bar = qobject_cast<QMenuBar*>(parent))
            bar->addMenu(menu);
        else if (auto* above = qobject_cast<QMenu*>(parent))
            above->addMenu(menu);
        return menu;
    }
    if (k == QLatin1String("QScrollArea")) {
        auto* area = new QScrollArea(parent);
        area->setWidgetResizable(l.state == 1);
        area->setFrameShape(QFrame::NoFrame);
        w = area;
    } else if (k == QLatin1String("QMenuBar"))
        w = new QMenuBar(parent);
    else if (k == QLatin1String("QToolBar"))
        w = new QToolBar(parent);
    else if (k == QLatin1String("QStatusBar"))
        w = new QStatusBar(parent);
    else if (k == QLatin1String("QTabWidget")) {
        auto* tabs = new QTabWidget(parent);
        // The pages must exist before setCurrentIndex, and before the Page lines that follow ask
        // for them.
        for (const QString& title : l.items)
            tabs->addTab(new QWidget, title);
        tabs->setCurrentIndex(l.state);
        w = tabs;
    } else if (k == QLatin1String("QGroupBox"))
        w = new QGroupBox(l.text, parent);
    else if (k == QLatin1String("QLabel"))
        w = new QLabel(l.text, parent);
    else if (k == QLatin1String("QScrollBar"))
        w = new QScrollBar(l.state == 1 ? Qt::Vertical : Qt::Horizontal, parent);
    else if (k == QLatin1String("QLineEdit"))
        w = new QLineEdit(l.text, parent);
    else if (k == QLatin1String("QSpinBox"))
        w = new QSpinBox(parent);
    else if (k == QLatin1String("QFrame"))
        w = new QFrame(parent);
    else if (k == QLatin1String("QCheckBox") || k == QLatin1String("QRadioButton") || k == QLatin1String("QPushButton")
             || k == QLatin1String("QToolButton")) {
        QAbstractButton* b = nullptr;
        if (k == QLatin1String("QCheckBox"))
            b = new QCheckBox(parent);
        else if (k == QLatin1String("QRadioButton"))
            b = new QRadioButton(parent);
        else if (k == QLatin1String("QPushButton"))
            b = new QPushButton(parent);
        else {
            auto* t = new QToolButton(parent);
            t->setAutoRaise(l.state & 2);
            b = t;
        }
        b->setText(l.text);
        // setChecked does nothing on a button that is not checkable, so this comes first.
        b->setCheckable(l.state & 1);
        b->setChecked(l.state & 1);
        if (l.iconSize > 0) {
            const QString file = iconFolder + QLatin1Char('/') + l.name + QStringLiteral(".svg");
            b->setIcon(!iconFolder.isEmpty() && !l.name.isEmpty() && QFile::exists(file) ? QIcon(file)
                                                                                       : PlainIcon(l.iconSize));
            b->setIconSize(QSize(l.iconSize, l.iconSize));
        }
        w = b;
    } else
        w = new QWidget(parent);
    return w;
}

} // namespace

// top must not be null; it becomes the line at depth 0.
QString DescribeWidgetTree(const QWidget* top)
{
    QStringList out;
    Describe(top, 0, top, out);
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// The window has no parent and is not shown, so the caller owns it and decides when to show it.
QWidget* BuildBareWindow(const QString& description, const QString& iconFolder)
{
    QWidget* top = nullptr;
    std::vector<QWidget*> parents; // parents[d]: the widget at depth d on the way down
    for (const QString& text : description.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList f = text.split(QLatin1Char('\t'));
        // Format writes 14 fields, f[0] to f[13]; further ones are ignored.
        if (f.size() < 14)
            return nullptr;
        Line l;
        l.depth = f[0].toInt();
        l.kind = f[1];
        l.geometry = QRect(f[2].toInt(), f[3].toInt(), f[4].toInt(), f[5].toInt());
        l.visible = f[6] == QLatin1String("1");
        l.state = f[7].toInt();
        l.iconSize = f[8].toInt();
        l.font = f[9];
        l.background = f[10];
        l.text = f[11];
        // Splitting an empty string gives one empty item, which would become a blank tab or menu
        // entry.
        l.items = f[12].isEmpty() ? QStringList() : f[12].split(QChar(0x1f));
        // Serves only to find an icon file; the built widget is not given this name.
        l.name = f[13];
        // A second line at depth 0 ends the reading, and the first window is returned.
        if (l.depth == 0) {
            if (top)
                return top;
            top = new QWidget;
            top->resize(l.geometry.size());
            parents.assign(1, top);
            continue;
        }
        // A line may go at most one level deeper than the one before: with two entries in parents,
        // depth 2 is accepted and depth 3 ends the reading.
        if (!top || l.depth > int(parents.size()))
            return top;
        // Drops finished branches, so that back() is the parent. After a widget at depth 3 there
        // are four entries; a line at depth 2 cuts them to two and hangs from parents[1].
        parents.resize(l.depth);
        QWidget* w = parents.back() ? Make(l, parents.back(), iconFolder) : nullptr;
        // A null is stored too: the depths stay in step, and whatever lies below the missing
        // widget is skipped.
        parents.push_back(w);
        // The tab widget and the scroll area place these themselves, and a Page line's empty
        // geometry would shrink the page to nothing. Menus stay closed until opened.
        if (!w || l.kind == QLatin1String("Page") || l.kind == QLatin1String("Content")
            || l.kind == QLatin1String("QMenu"))
            continue;
        w->setGeometry(l.geometry);
        QFont font;
        if (font.fromString(l.font))
            w->setFont(font);
        if (!l.background.isEmpty()) {
            QPalette p = w->palette();
            p.setColor(w->backgroundRole(), QColor(l.background));
            w->setPalette(p);
            // Without this Qt would not paint the palette's background for a plain child widget.
            w->setAutoFillBackground(true);
        }
        // Showing the window shows its children too, except those hidden explicitly.
        if (!l.visible)
            w->hide();
    }
    return top;
}
