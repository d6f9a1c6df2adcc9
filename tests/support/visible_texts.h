#pragma once
// Every text a user can read in a window at this moment: captions, hints,
// titles, tab and combo texts, menu and action texts, walked over the window
// and all its children (other windows parented to it included). Each text has a
// stable key: the path of objectNames from the root, unnamed objects counted
// by class among their unnamed siblings.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTabWidget>
#include <QWidget>

#include <map>
#include <vector>

struct VisibleText {
    QString key;      // "BaseForm/ClientArea/GroupBoxBeam"
    QString property; // "title", "toolTip", "tab 2", ...
    QString text;
    QObject* owner;   // the widget or action that shows it
};

inline QString VisibleTextKeyPart(const QObject* o)
{
    if (!o->objectName().isEmpty())
        return o->objectName();
    int index = 0;
    if (const QObject* parent = o->parent()) {
        for (const QObject* sibling : parent->children()) {
            if (sibling == o)
                break;
            if (sibling->objectName().isEmpty() && sibling->metaObject() == o->metaObject())
                ++index;
        }
    }
    return QStringLiteral("%1#%2").arg(QString::fromLatin1(o->metaObject()->className())).arg(index);
}

inline QString VisibleTextKey(const QObject* o, const QObject* root)
{
    QString key = VisibleTextKeyPart(o);
    for (const QObject* p = o->parent(); p && o != root; p = p->parent()) {
        key = VisibleTextKeyPart(p) + QLatin1Char('/') + key;
        if (p == root)
            break;
    }
    return key;
}

inline void AddVisibleActionTexts(QAction* a, const QString& key, std::vector<VisibleText>& out)
{
    if (a->isSeparator())
        return;
    const QString actionKey = key + QStringLiteral("/action:") +
                              (a->objectName().isEmpty() ? a->text() : a->objectName());
    if (!a->text().isEmpty())
        out.push_back({actionKey, QStringLiteral("text"), a->text(), a});
    if (!a->toolTip().isEmpty())
        out.push_back({actionKey, QStringLiteral("toolTip"), a->toolTip(), a});
    if (!a->statusTip().isEmpty())
        out.push_back({actionKey, QStringLiteral("statusTip"), a->statusTip(), a});
}

inline std::vector<VisibleText> CollectVisibleTexts(QWidget* root)
{
    std::vector<VisibleText> out;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        const QString key = VisibleTextKey(w, root);
        auto add = [&](const QString& property, const QString& text) {
            if (!text.isEmpty())
                out.push_back({key, property, text, w});
        };
        if (w->isWindow())
            add(QStringLiteral("windowTitle"), w->windowTitle());
        add(QStringLiteral("toolTip"), w->toolTip());
        add(QStringLiteral("statusTip"), w->statusTip());
        add(QStringLiteral("whatsThis"), w->whatsThis());
        if (auto* label = qobject_cast<QLabel*>(w))
            add(QStringLiteral("text"), label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            add(QStringLiteral("text"), button->text());
        if (auto* box = qobject_cast<QGroupBox*>(w))
            add(QStringLiteral("title"), box->title());
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            if (!qobject_cast<QAbstractSpinBox*>(w->parentWidget()) && !qobject_cast<QComboBox*>(w->parentWidget()))
                add(QStringLiteral("text"), edit->text());
            add(QStringLiteral("placeholderText"), edit->placeholderText());
        }
        if (auto* spin = qobject_cast<QSpinBox*>(w)) {
            add(QStringLiteral("prefix"), spin->prefix());
            add(QStringLiteral("suffix"), spin->suffix());
        }
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
            add(QStringLiteral("specialValueText"), spin->specialValueText());
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                add(QStringLiteral("tab %1").arg(i), tabs->tabText(i));
                add(QStringLiteral("tabToolTip %1").arg(i), tabs->tabToolTip(i));
            }
        }
        // A list of the machine's own names (its installed fonts) is no text of the program.
        if (auto* combo = qobject_cast<QComboBox*>(w); combo && !combo->property("namesFromTheSystem").toBool()) {
            for (int i = 0; i < combo->count(); ++i)
                add(QStringLiteral("item %1").arg(i), combo->itemText(i));
        }
        if (auto* menu = qobject_cast<QMenu*>(w))
            add(QStringLiteral("title"), menu->title());
        for (QAction* a : w->actions())
            AddVisibleActionTexts(a, key, out);
    }
    return out;
}

// One line a text: key, property and text, with tabs, line breaks and
// backslashes written as escapes, so a golden file keeps every byte.
inline QString EscapedVisibleText(const QString& text)
{
    QString s;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            s += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            s += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            s += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            s += QStringLiteral("\\t");
        else
            s += c;
    }
    return s;
}

inline std::map<QString, QString> VisibleTextTable(const std::vector<VisibleText>& texts)
{
    std::map<QString, QString> table;
    for (const VisibleText& t : texts)
        table[t.key + QLatin1Char('\t') + t.property] = EscapedVisibleText(t.text);
    return table;
}
