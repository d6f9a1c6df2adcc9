#pragma once
// The user guide "Справка": a non-modal window above the main window showing
// the guide bundled with the program (Markdown with pictures, one folder per
// language under :/guide/). Created on first use and hidden again when closed.
#include "ui/program_windows.h"
#include <QString>
#include <QUrl>
#include <QWidget>

class QTextBrowser;
class QTextDocument;

class TGuideForm : public QWidget {
    Q_OBJECT
public:
    explicit TGuideForm(QWidget* parent = nullptr);

    // The guide of a language ("ru"); the Russian one where that language has none.
    static QUrl GuideSource(const QString& language);

    QTextBrowser* TextBrowserGuide = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
};

// Gives every heading of the document an anchor named as GitHub names it
// ("Кадры и лента" -> "кадры-и-лента"), so the guide's own links to its
// sections work in the program as on the web.
void AddHeadingAnchors(QTextDocument* document);
QString HeadingAnchor(const QString& heading);
