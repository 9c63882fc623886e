// mk_portholder: holds serial ports open the way another program would, so that a test run
// can show it never needs them. Without arguments it holds every /dev/ttyS*; otherwise the
// paths given. Each port is taken through QSerialPort (its lock and exclusive open), or, when
// that fails (a UART with no hardware behind it), opened with TIOCEXCL. Prints one line per
// port, then "holding N" and waits for SIGTERM or SIGINT.
#include <QCoreApplication>
#include <QDir>
#include <QSerialPort>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <vector>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList paths = app.arguments().mid(1);
    if (paths.isEmpty())
        for (const QString& name : QDir("/dev").entryList({"ttyS*"}, QDir::System, QDir::Name))
            paths << "/dev/" + name;
    std::vector<std::unique_ptr<QSerialPort>> held;
    std::vector<int> raw;
    for (const QString& p : paths) {
        auto port = std::make_unique<QSerialPort>(p);
        if (port->open(QIODevice::ReadWrite)) {
            std::printf("held %s\n", qPrintable(p));
            held.push_back(std::move(port));
            continue;
        }
        const int fd = ::open(qPrintable(p), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd >= 0 && ::ioctl(fd, TIOCEXCL) == 0) {
            std::printf("held %s (exclusive open; %s)\n", qPrintable(p), qPrintable(port->errorString()));
            raw.push_back(fd);
        } else {
            std::printf("not held %s: %s\n", qPrintable(p), qPrintable(port->errorString()));
            if (fd >= 0) ::close(fd);
        }
    }
    std::printf("holding %zu\n", held.size() + raw.size());
    std::fflush(stdout);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigprocmask(SIG_BLOCK, &set, nullptr);
    int sig = 0;
    sigwait(&set, &sig);
    for (int fd : raw) ::close(fd);
    return 0;
}
