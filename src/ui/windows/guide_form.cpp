/*
 * Shows the bundled guide in a text browser and makes links to its headings work. GuideSource
 * picks the first page by language. Each time the browser changes its source, AddHeadingAnchors
 * goes through the new document and marks its headings with names from HeadingAnchor.
 */
#include "ui/windows/guide_form.h"

#include "core/language.h"

#include <QCloseEvent>
#include <QFile>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>


// Letters, digits, "_" and "-" stay, each space becomes a hyphen and other signs drop out: "Step
// 1: Start" gives "step-1-start". Hyphens are not joined, so "A & B" gives "a--b".
QString HeadingAnchor(const QString& heading)
{
    QString anchor;
    for (const QChar c : heading.trimmed().toLower()) {
        if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-'))
            anchor += c;
        else if (c.isSpace())
            anchor += QLatin1Char('-');
    }
    return anchor;
}

void AddHeadingAnchors(QTextDocument* document)
{
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() == 0 || block.text().isEmpty())
            continue;
        QTextCursor cursor(block);
        cursor.setPosition(block.position());
        // length() counts the block's separator as well, so one less selects just the heading's
        // text.
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
        QTextCharFormat anchor;
        anchor.setAnchor(true);
        anchor.setAnchorNames({HeadingAnchor(block.text())});
        // Merging adds the anchor and leaves the heading's font and size alone.
        cursor.mergeCharFormat(anchor);
    }
}

QUrl TGuideForm::GuideSource(const QString& language)
{
    const QString path = QStringLiteral("/guide/%1/guide.md").arg(language);
    // QFile knows a resource as ":/..." and QUrl knows the same one as "qrc:/...".
    if (QFile::exists(QLatin1Char(':') + path))
        return QUrl(QStringLiteral("qrc:") + path);
    return QUrl(QStringLiteral("qrc:/guide/ru/guide.md"));
}

TGuideForm::TGuideForm(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("GuideForm"));
    setWindowTitle(tr("Справка"));
    resize(900, 680);

    TextBrowserGuide = new QTextBrowser(this);
    TextBrowserGuide->setObjectName(QStringLiteral("TextBrowserGuide"));
    TextBrowserGuide->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TextBrowserGuide);

    // A link to another page of the guide loads it, and its headings get anchors too.
    connect(TextBrowserGuide, &QTextBrowser::sourceChanged, this,
            [this] { AddHeadingAnchors(TextBrowserGuide->document()); });
    // Set after the connection above, so the first page gets its anchors too.
    TextBrowserGuide->setSource(GuideSource(CurrentLanguage()), QTextDocument::MarkdownResource); // the interface's language
}

void TGuideForm::closeEvent(QCloseEvent* event)
{
    hide(); // kept for the next opening, at the same page and place
    event->accept();
}
