// The window "Импорт рисунка" through the real main window: the button on the
// "Teкст" page opens it for the chosen file, its preview follows every whole
// value of the tolerance (and of a picture's threshold and smoothing), OK puts
// exactly the previewed frame into the current frame in one undo step, and
// Cancel changes nothing.
#include "support/app_fixture.h"

#include "core/store.h"
#include "document/command_table.h"
#include "document/show_document.h"
#include "edit/undo_history.h"
#include "import/frame_fitting.h"
#include "import/import_commands.h"
#include "import/path_order.h"
#include "ui/windows/import_drawing_form.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

#include <array>
#include <functional>
#include <cstring>

namespace {
// Drives the import window as a user would and compares the resulting frame, byte for byte, with
// one built directly from the import functions. A test writes a small file, opens the window on it
// through the page's button, changes its spin boxes and presses OK or Cancel. Frame holds a copy
// of a frame's points and attributes, so states before and after can be compared although the
// show's own memory changes in between. The dialog's arguments are read before OK and handed to
// Expected, which ties the preview, the import and the reference to the same settings.
struct Frame {
    std::array<int32_t, KadrSlotCount> slots{};
    std::array<PointAttr, KadrAttrCount> attrs{};
    bool operator==(const Frame& o) const
    {
        // Every slot counts, also those past the frame's last point, so stale points left behind
        // make two frames differ.
        return std::memcmp(slots.data(), o.slots.data(), sizeof slots) == 0 && std::memcmp(attrs.data(), o.attrs.data(), sizeof attrs) == 0;
    }
};

Frame FrameOf(int k)
{
    // Copies out of the show's memory; a kept pointer would follow later changes and make each
    // comparison with the earlier state true.
    Frame f;
    std::memcpy(f.slots.data(), Kadr(k), sizeof f.slots);
    std::memcpy(f.attrs.data(), KadrAttr(k), sizeof f.attrs);
    return f;
}

// What import.drawing with these arguments should write, made below the window.
Frame Expected(const QVariantList& args)
{
    // The options come from the same argument list the dialog gives, plus the document's drawing
    // colour, which is not in the list and so must not change between the import and this call.
    const DrawingFile read = ReadDrawingFile(args[0].toString(), DrawingOptionsOf(args, Document().drawingColour()));
    Frame f;
    // Fitting comes first and ordering last. The ordering rearranges points in place, so leaving
    // it out would give the same drawing in another sequence, and the byte comparison could fail.
    WriteDrawingIntoFrame(FitDrawing(read.drawing, ShowBox(0.9e9)), f.slots.data(), f.attrs.data());
    OptimiseFrameOrder(f.slots.data(), f.attrs.data());
    return f;
}
} // namespace

class ImportDialogTest : public AppFixture {
protected:
    // Returns the visible import window, or null if the click opened none, so callers assert on it
    // first. The click returns while the window is still open, which lets the tests work its
    // controls afterwards.
    TImportDrawingForm* open(const QString& file)
    {
        find<QTabWidget>(QStringLiteral("PageControlMade"))->setCurrentWidget(find(QStringLiteral("TabSheetText")));
        // The answer has to be queued before the click, because the file is asked for during it.
        dialogs.answerFile(file);
        find<QToolButton>(QStringLiteral("ButtonImportDrawing"))->click();
        // The one shown now (one closed before may still wait for its deletion).
        for (TImportDrawingForm* dialog : form->findChildren<TImportDrawingForm*>(QStringLiteral("ImportDrawingForm")))
            if (dialog->isVisible())
                return dialog;
        return nullptr;
    }
};

TEST_F(ImportDialogTest, TheToleranceShowsLiveAndOkImportsThePreviewInOneStep)
{
    // The inner block closes the file, and so flushes it, before the program reads it.
    const QString svg = path(QStringLiteral("curves.svg"));
    {
        QFile f(svg);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">
  <circle cx="50" cy="50" r="40" stroke="#f00" fill="none"/>
  <path d="M10,90 C30,40 70,140 90,60" stroke="#0f0" fill="none"/></svg>)");
    }
    const Frame before = FrameOf(0);
    TImportDrawingForm* dialog = open(svg);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->findChild<QSpinBox*>(QStringLiteral("SpinEditImportThreshold"))) << "a drawing has no threshold";
    auto* tolerance = dialog->findChild<QDoubleSpinBox*>(QStringLiteral("SpinEditImportTolerance"));
    ASSERT_TRUE(tolerance);
    // Finer and coarser flattening: the preview's points follow, more where finer.
    int previous = 0;
    for (double t : {5.0, 1.0, 0.1, 0.02}) {
        SCOPED_TRACE(t);
        tolerance->setValue(t);
        EXPECT_GT(dialog->previewPoints(), previous);
        // One outline for the circle and one for the path, whatever the tolerance: finer steps add
        // points, not lines.
        EXPECT_EQ(dialog->previewLines(), 2);
        previous = dialog->previewPoints();
    }
    EXPECT_FALSE(dialog->previewPicture().isNull());
    EXPECT_EQ(FrameOf(0), before) << "the preview leaves the frame alone";
    // The loop ended at 0.02; the arguments and the point count are then taken at 1.0, before OK,
    // while the window is surely still there.
    tolerance->setValue(1.0);
    const QVariantList args = dialog->arguments();
    const int points = dialog->previewPoints();
    dialog->findChild<QPushButton*>(QStringLiteral("ButtonImportOk"))->click();
    // KadrLeng is the index of the last point, so a frame of n points has the length n - 1.
    EXPECT_EQ(KadrLeng(0) + 1, points);
    EXPECT_EQ(FrameOf(0), Expected(args));
    ASSERT_TRUE(Commands().run(QStringLiteral("edit.undo")));
    EXPECT_EQ(FrameOf(0), before);
}

TEST_F(ImportDialogTest, APicturesThresholdAndSmoothingReachThePreviewAndTheFrame)
{
    // Two squares on white, one dark grey (luminance 25 %) and one light (65 %),
    // and a disc the smoothing rounds.
    const QString png = path(QStringLiteral("squares.png"));
    {
        // The shapes stand clear of each other, with the squares at x 10 to 60 and 70 to 120 and
        // the disc from 130 to 190, so each can give its own outline.
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.fillRect(10, 10, 50, 50, QColor(64, 64, 64));
        p.fillRect(70, 10, 50, 50, QColor(166, 166, 166));
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::black);
        p.drawEllipse(QPointF(160, 50), 30, 30);
        // The painter must let go of the image before it is saved.
        p.end();
        ASSERT_TRUE(image.save(png));
    }
    const Frame before = FrameOf(0);
    TImportDrawingForm* dialog = open(png);
    ASSERT_TRUE(dialog);
    auto* threshold = dialog->findChild<QSpinBox*>(QStringLiteral("SpinEditImportThreshold"));
    auto* smoothing = dialog->findChild<QSpinBox*>(QStringLiteral("SpinEditImportSmoothing"));
    ASSERT_TRUE(threshold && smoothing);
    struct Case {
        int threshold;
        int lines; // outlines traced
    };
    // What is darker than the threshold is traced. At 50 these are the 25 % square and the black
    // disc, at 80 the 65 % square joins them, and at 10 only the disc is left.
    for (const Case c : {Case{50, 2}, Case{80, 3}, Case{10, 1}}) {
        SCOPED_TRACE(c.threshold);
        threshold->setValue(c.threshold);
        EXPECT_EQ(dialog->previewLines(), c.lines);
    }
    threshold->setValue(50);
    smoothing->setValue(0); // every corner kept: the disc a polygon of straight runs
    const int corners = dialog->previewPoints();
    smoothing->setValue(133); // no corners: the squares rounded too, in curves
    EXPECT_NE(dialog->previewPoints(), corners);
    // Back to the setting at which the corners were counted, so the imported frame must have that
    // many points again.
    smoothing->setValue(0);
    const QVariantList args = dialog->arguments();
    dialog->findChild<QPushButton*>(QStringLiteral("ButtonImportOk"))->click();
    EXPECT_EQ(FrameOf(0), Expected(args));
    EXPECT_EQ(KadrLeng(0) + 1, corners);
    ASSERT_TRUE(Commands().run(QStringLiteral("edit.undo")));
    EXPECT_EQ(FrameOf(0), before);
}

TEST_F(ImportDialogTest, CancelChangesNothingAndABrokenFileSaysSo)
{
    const QString svg = path(QStringLiteral("broken.svg"));
    {
        QFile f(svg);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The path element is never closed, so the XML is malformed although the path's own data
        // can be read.
        f.write("<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M0 0 L 10 10\"></svg>");
    }
    const Frame before = FrameOf(0);
    // The frame alone would not show an undo step that changes nothing, so the steps are counted
    // too.
    const int steps = ShowHistory().undoCount();
    TImportDrawingForm* dialog = open(svg);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->previewPoints(), 0);
    EXPECT_TRUE(dialog->findChild<QLabel*>(QStringLiteral("LabelImportPoints"))->text().contains(QStringLiteral("broken.svg")));
    dialog->findChild<QPushButton*>(QStringLiteral("ButtonImportCancel"))->click();
    EXPECT_EQ(FrameOf(0), before);
    EXPECT_EQ(ShowHistory().undoCount(), steps);
}

namespace {
// A PNG whose header says 100 000 × 100 000 pixels, with no pixel data.
QByteArray HugePngHeader()
{
    QByteArray ihdr("IHDR");
    // PNG numbers are big-endian: 100000 is 0x186A0 and goes out as the bytes 00 01 86 A0.
    for (uint32_t v : {100000u, 100000u})
        for (int shift : {24, 16, 8, 0})
            ihdr += char(v >> shift);
    ihdr += QByteArray("\x08\x02\x00\x00\x00", 5);
    // The checksum of a PNG chunk covers its type and data but not its length, which is why the
    // type was put first into this array. With a matching checksum the header is not refused as
    // damaged, and the claimed size comes into play.
    uint32_t crc = 0xFFFFFFFFu;
    for (char byte : ihdr) {
        crc ^= uint8_t(byte);
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    crc ^= 0xFFFFFFFFu;
    // The length is given explicitly because the literal holds zero bytes, at which a plain string
    // would end.
    QByteArray png("\x89PNG\r\n\x1a\n\x00\x00\x00\x0d", 12);
    png += ihdr;
    for (int shift : {24, 16, 8, 0})
        png += char(crc >> shift);
    png += QByteArray("\x00\x00\x00\x00IDAT\x35\xaf\x06\x1e\x00\x00\x00\x00IEND\xae\x42\x60\x82", 24);
    return png;
}
} // namespace

TEST_F(ImportDialogTest, BadFilesSayWhatIsWrongNamingTheFileAndChangeNothing)
{
    // Each writer reports success, so a failed write stops the test instead of passing for a bad
    // file.
    struct Case {
        const char* name;
        std::function<bool(QFile&)> write;
    };
    const Case cases[] = {
        {"broken.svg", [](QFile& f) { return f.write("<svg xmlns=\"http://www.w3.org/2000/svg\"><g><path d=\"M0 0 L 10 10\"/></svg>") > 0; }},
        // One path of 500 MB (a file with a hole: the reader refuses it by its size, before reading).
        {"long-path.svg", [](QFile& f) {
             f.write("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\"><path stroke=\"red\" d=\"M0 0");
             for (int i = 0; i < 10000; ++i)
                 f.write(" L 1 2 L 3 4");
             // Some 120000 bytes are written so far. Growing the file leaves the write position
             // there, so the seek is needed to put the closing tag at the very end, after
             // 524288000 bytes.
             if (!f.resize(qint64(500) << 20) || !f.seek(f.size()))
                 return false;
             return f.write("\"/></svg>") > 0;
         }},
        {"million.dxf", [](QFile& f) {
             QByteArray million = "0\nSECTION\n2\nENTITIES\n";
             // Each line entity takes 31 bytes, about 31 MB in all, so the appends stay within the
             // reserve and do not reallocate.
             million.reserve(50'000'000);
             for (int i = 0; i < 1'000'000; ++i)
                 million += "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n";
             million += "0\nENDSEC\n0\nEOF\n";
             return f.write(million) == million.size();
         }},
        {"huge.png", [](QFile& f) { return f.write(HugePngHeader()) > 0; }},
    };
    // A frame already drawn, which a refused import must keep.
    ASSERT_TRUE(Commands().run(QStringLiteral("figure.circle")));
    const Frame before = FrameOf(CurrentKadr);
    ASSERT_GT(KadrLeng(CurrentKadr), 0);
    // Counted after the circle, which may have added a step of its own.
    const int steps = ShowHistory().undoCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QLatin1String(c.name));
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_TRUE(c.write(f));
        }
        // The warning is looked up as the first and only message, so those of the previous case
        // must go.
        dialogs.messages.clear();
        TImportDrawingForm* dialog = open(file);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->previewPoints(), 0);
        const QString shown = dialog->findChild<QLabel*>(QStringLiteral("LabelImportPoints"))->text();
        EXPECT_TRUE(shown.contains(QLatin1String(c.name))) << shown.toStdString();
        dialog->findChild<QPushButton*>(QStringLiteral("ButtonImportOk"))->click();
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Warning);
        // OK on an unreadable file repeats the text already on the label as a warning, and adds no
        // undo step.
        EXPECT_EQ(dialogs.messages[0].text, shown);
        EXPECT_EQ(FrameOf(CurrentKadr), before);
        EXPECT_EQ(ShowHistory().undoCount(), steps);
        // Removed at once so that the huge files do not pile up during the loop.
        QFile::remove(file);
    }
}
