// The Debian package as a user installs it: built by cpack, unpacked into a
// scratch folder, its orv-tool run on a show; the desktop entry and the file
// types checked by the desktop's own validators, the package by lintian.
#include "core/show_file.h"
#include "core/store.h"
#include "state/lasting_state.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Status -1 stands for a program that did not start, ran out of time or crashed; otherwise it is
// the exit code. The out field holds standard output and standard error together.
struct Result {
    int status = -1;
    QString out;
};

// Runs one program to its end and gathers what it prints. An empty workDir leaves the program in
// the test's own folder.
Result RunProgram(const QString& program, const QStringList& args, const QString& workDir = QString())
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!workDir.isEmpty())
        process.setWorkingDirectory(workDir);
    process.start(program, args);
    // This wait is false both when the time runs out and when the program could not start, for
    // example because it is not installed. The default Result then carries status -1 and no text.
    if (!process.waitForFinished(240000))
        return {};
    return Result{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                  QString::fromUtf8(process.readAll())};
}

// Builds the package into dir/out with cpack; the .deb's path, or empty.
QString BuildPackage(const QTemporaryDir& dir)
{
    // cpack runs in the build folder, where it finds its configuration by default, while -B sends
    // the package to the scratch folder. Each test thus builds its own package and never picks up
    // an older .deb.
    const Result packed = RunProgram(QStringLiteral("cpack"), {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"),
                                                         dir.filePath(QStringLiteral("out"))},
                              QStringLiteral(ORV_BUILD_DIR));
    // EXPECT and not ASSERT, since ASSERT can't be used in a function that returns a value. The
    // callers stop on the empty path instead.
    EXPECT_EQ(packed.status, 0) << packed.out.toStdString();
    const QStringList debs = QDir(dir.filePath(QStringLiteral("out"))).entryList({QStringLiteral("*.deb")});
    EXPECT_EQ(debs.size(), 1);
    // entryList gives bare names, so the folder is put in front again. With none or several
    // packages there is no telling which to test, and the path stays empty.
    return debs.size() == 1 ? dir.filePath(QStringLiteral("out/") + debs.first()) : QString();
}

TEST(PackageTest, LintianFindsNoErrorAndThePackageCarriesItsLicenceChangelogAndManualPages)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString deb = BuildPackage(dir);
    ASSERT_FALSE(deb.isEmpty());
    // The limit 0 makes lintian print every instance of a tag, so the loop below reports them all.
    const Result lintian = RunProgram(QStringLiteral("lintian"), {QStringLiteral("--tag-display-limit"), QStringLiteral("0"), deb});
    ASSERT_NE(lintian.status, -1) << "lintian did not run";
    // Only lines that begin with "E:" are errors; warnings and notes pass. The exit status checked
    // after the loop also catches a run that failed without such a line.
    for (const QString& line : lintian.out.split(QLatin1Char('\n')))
        EXPECT_FALSE(line.startsWith(QLatin1String("E:"))) << line.toStdString();
    EXPECT_EQ(lintian.status, 0) << lintian.out.toStdString();

    // With no field named, -f prints the whole control file, so the two checks below cover every
    // field.
    const Result fields = RunProgram(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb});
    EXPECT_FALSE(fields.out.contains(QLatin1String("Homepage:"))) << fields.out.toStdString();
    EXPECT_FALSE(fields.out.contains(QLatin1String("example."))) << fields.out.toStdString();

    const QString root = dir.filePath(QStringLiteral("root"));
    // -x only unpacks the files: it needs no root rights, runs no install scripts and leaves the
    // system's package database alone.
    ASSERT_EQ(RunProgram(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb, root}).status, 0);
    QFile copyright(root + QStringLiteral("/usr/share/doc/orv-animator/copyright"));
    ASSERT_TRUE(copyright.open(QIODevice::ReadOnly));
    const QByteArray licence = copyright.readAll();
    EXPECT_TRUE(licence.startsWith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"));
    EXPECT_TRUE(licence.contains("License: GPL-3+"));
    // Each manual page tells the program's own options, in English.
    for (const auto& [page, option] : {std::pair{"orv-tool", "convert"}, std::pair{"orv-animator", "\\-\\-lang"}}) {
        const Result text = RunProgram(QStringLiteral("zcat"), {root + QStringLiteral("/usr/share/man/man1/") + QLatin1String(page) + QStringLiteral(".1.gz")});
        EXPECT_EQ(text.status, 0) << page;
        // zcat gives the page's raw roff source, not the formatted text. Hyphens are escaped
        // there, so --lang is looked for as \-\-lang.
        EXPECT_TRUE(text.out.contains(QLatin1String(option))) << page << ": " << text.out.toStdString();
        EXPECT_TRUE(text.out.contains(QLatin1String("Usage")) || text.out.contains(QLatin1String(".SH SYNOPSIS"))) << page;
    }
    // The licence in the sources is the whole GPL, version 3.
    QFile full(QStringLiteral(ORV_SOURCE_DIR "/LICENSE"));
    ASSERT_TRUE(full.open(QIODevice::ReadOnly));
    // The heading and the closing line are both looked for, so a text cut short or a mere notice
    // fails. The heading must match with its line break and indentation.
    const QByteArray gpl = full.readAll();
    EXPECT_TRUE(gpl.contains("GNU GENERAL PUBLIC LICENSE\n                       Version 3, 29 June 2007"));
    EXPECT_TRUE(gpl.contains("END OF TERMS AND CONDITIONS"));
}

TEST(PackageTest, TheDebianPackageInstallsAWorkingToolAndValidDesktopFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString deb = BuildPackage(dir);
    ASSERT_FALSE(deb.isEmpty());

    // With a field named, -f prints only that field's value, so a name found here can't come from
    // the description or another field.
    const Result fields = RunProgram(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QStringLiteral("Depends")});
    // The modules opened on first use bring their libraries' packages too.
    for (const char* need : {"libqt6widgets6", "libqt6svg6", "libgif7", "qt6-qpa-plugins", "libaubio5", "libavformat59", "libsndfile1"})
        EXPECT_TRUE(fields.out.contains(QLatin1String(need))) << need << " in " << fields.out.toStdString();

    const QString root = dir.filePath(QStringLiteral("root"));
    ASSERT_EQ(RunProgram(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb, root}).status, 0);
    // EXPECT lets the loop go on, so one run names all the missing files.
    for (const char* file : {"usr/bin/orv-animator", "usr/bin/orv-tool", "usr/share/orv-animator/OrvAniBN.ini",
                             "usr/share/applications/orv-animator.desktop", "usr/share/mime/packages/orv-animator.xml",
                             "usr/share/icons/hicolor/scalable/apps/orv-animator.svg", "usr/share/doc/orv-animator/guide/ru/guide.md",
                             // where the programs look for their modules: ../lib/orv-animator/modules from usr/bin
                             "usr/lib/orv-animator/modules/orv-onsets.so", "usr/lib/orv-animator/modules/orv-video.so",
                             "usr/lib/orv-animator/modules/orv-sound.so"})
        EXPECT_TRUE(QFile::exists(root + QLatin1Char('/') + QLatin1String(file))) << file;

    // Kadr and Tape work on state shared by the whole test program, so it is reset before the show
    // is made and again once it is encoded and saved. Otherwise frames from another test could
    // enter this show, or these could leak into the next.
    ResetLastingState();
    Kadr(0)[LengSlot] = 9;
    Kadr(1)[LengSlot] = 2;
    const QString show = dir.filePath(QStringLiteral("show.alz"));
    QFile file(show);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(EncodeShow(Tape, 1));
    // Closed before the tool runs: bytes still in QFile's buffer would be missing from what the
    // tool reads.
    file.close();
    ResetLastingState();
    // Runs the unpacked program, not the one in the build folder, so it is the packaged binary
    // that must start and read the show.
    const Result info = RunProgram(root + QStringLiteral("/usr/bin/orv-tool"), {QStringLiteral("info"), show});
    EXPECT_EQ(info.status, 0) << info.out.toStdString();
    // Frames 0 and 1 were filled, so two are counted. The expected total for their lengths 9 and 2
    // is 13, two more than the plain sum.
    EXPECT_TRUE(info.out.contains(QStringLiteral("кадров: 2"))) << info.out.toStdString();
    EXPECT_TRUE(info.out.contains(QStringLiteral("всего 13"))) << info.out.toStdString();

    const Result desktop = RunProgram(QStringLiteral("desktop-file-validate"),
                               {root + QStringLiteral("/usr/share/applications/orv-animator.desktop")});
    EXPECT_EQ(desktop.status, 0) << desktop.out.toStdString();
    // The validator can exit with 0 and still print warnings or hints, so its output must be empty
    // too.
    EXPECT_TRUE(desktop.out.trimmed().isEmpty()) << desktop.out.toStdString();
    // --noout keeps xmllint from printing the document. With no schema given, only well-formed XML
    // is checked here; the types themselves are checked through the database below.
    const Result xml = RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"),
                                                       root + QStringLiteral("/usr/share/mime/packages/orv-animator.xml")});
    EXPECT_EQ(xml.status, 0) << xml.out.toStdString();

    // The desktop's MIME database built from the package alone knows every type
    // and the ILDA magic.
    const QString mime = root + QStringLiteral("/usr/share/mime");
    // Reads the XML in the packages folder under mime and writes the types and magic files beside
    // it, all in the scratch folder. Both files exist only after this step.
    const Result database = RunProgram(QStringLiteral("update-mime-database"), {mime});
    ASSERT_EQ(database.status, 0) << database.out.toStdString();
    QFile types(mime + QStringLiteral("/types"));
    ASSERT_TRUE(types.open(QIODevice::ReadOnly));
    const QByteArray known = types.readAll();
    for (const char* type : {"application/x-orv-show", "application/x-orv-frame", "application/x-orv-effect", "application/x-ilda"})
        EXPECT_TRUE(known.contains(type)) << type;
    QFile magic(mime + QStringLiteral("/magic"));
    ASSERT_TRUE(magic.open(QIODevice::ReadOnly));
    EXPECT_TRUE(magic.readAll().contains("ILDA"));
}

} // namespace
