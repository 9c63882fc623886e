// mkctl over many settings files, one run per file as a script does it: prints the cost per
// file of info, dump, diff and set, and of a program start that does nothing.
// Usage: bench_mkctl_batch [FILES] (default 1000)
#include "model/FactoryImage.h"
#include "model/MK.h"
#include "model/SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <cstdlib>

namespace {

// Starts the program once per index, strictly one after another, and returns the mean wall time of
// a run in milliseconds. Main first writes identical settings files into a temporary folder, then
// passes this function one argument builder per command. Each figure therefore includes process
// creation and exit, which the two runs without a file show by themselves. The commands that only
// read come first, and the one that rewrites the files comes last.
double PerFileMs(const QString& program, int files, const std::function<QStringList(int)>& args) {
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < files; ++i) {
        QProcess p;
        // Output is discarded, so neither a terminal nor a pipe adds to the time.
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(program, args(i));
        // Exit codes 0 and 1 both count as a good run. A higher code, a failed start or 30 seconds
        // without an end stops the whole benchmark, so no mean includes a failed run.
        if (!p.waitForFinished(30000) || p.exitCode() > 1) {
            std::fprintf(stderr, "run %d failed: %s\n", i, qPrintable(args(i).join(' ')));
            std::exit(1);
        }
    }
    // Nanoseconds to milliseconds, then per run: 5e9 ns over 1000 files gives 5 ms.
    return double(t.nsecsElapsed()) / 1e6 / files;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int files = argc > 1 ? std::atoi(argv[1]) : 1000;
    QTemporaryDir dir;
    const QString mkctl = QStringLiteral(MKCTL_PATH);
    mk::TMK m;
    m.Image = mk::BuildFactoryImage();
    for (int i = 0; i < files; ++i) mk::SaveSettingsFile(m, dir.filePath(QString("f%1.trvs").arg(i)).toStdString());
    // Must build the same names as the loop above, or the runs would look for files that were not
    // saved.
    auto file = [&](int i) { return dir.filePath(QString("f%1.trvs").arg(i)); };
    std::printf("%d settings files of 8 KB, one mkctl run per file\n", files);
    // What starting any program costs here, whatever it loads.
    if (QFile::exists("/bin/true"))
        std::printf("  /bin/true (floor)       %6.2f ms per run\n",
                    PerFileMs("/bin/true", files, [&](int) { return QStringList{}; }));
    std::printf("  start only (--version)  %6.2f ms per run\n",
                PerFileMs(mkctl, files, [&](int) { return QStringList{"--version"}; }));
    std::printf("  info                    %6.2f ms per file\n",
                PerFileMs(mkctl, files, [&](int i) { return QStringList{"info", file(i)}; }));
    std::printf("  dump                    %6.2f ms per file\n",
                PerFileMs(mkctl, files, [&](int i) { return QStringList{"dump", file(i)}; }));
    // File 0 is the left side every time, so the first run compares it with itself.
    std::printf("  diff                    %6.2f ms per file\n",
                PerFileMs(mkctl, files, [&](int i) { return QStringList{"diff", file(0), file(i)}; }));
    // Writes each result over its own input, so a command timed after this one would no longer
    // read the files as first saved.
    std::printf("  set                     %6.2f ms per file\n", PerFileMs(mkctl, files, [&](int i) {
                    return QStringList{"set", file(i), "VelocityLimit=90", "-o", file(i)};
                }));
    return 0;
}
