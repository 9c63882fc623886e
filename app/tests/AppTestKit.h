#pragma once
// What the main-window tests share: scripted message boxes, real boxes answered by a key,
// the simulated MK on a pseudo-terminal and small file helpers.
#include "app/MainForm.h"
#include "gui/Messages.h"
#include "platform/PortTable.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <csignal>

#include <sys/inotify.h>
#include <unistd.h>

namespace mk::gui::testkit {

inline const char* const kFive[] = {"bEditParams", "bViewJournals", "bViewOsc", "bSaveParams", "bSetParams"};

struct Boxes {
    QList<QPair<MessageKind, QString>> shown;
    QList<bool> answers;  // answers to the questions, in order; No when exhausted
    Boxes() {
        SetMessageHandler([this](MessageKind k, const QString& t) {
            shown.append({k, t});
            return k == MessageKind::Question && !answers.isEmpty() ? answers.takeFirst() : false;
        });
    }
    ~Boxes() { SetMessageHandler(nullptr); }
    int Count(MessageKind k) const {
        int n = 0;
        for (auto& s : shown) n += s.first == k;
        return n;
    }
};

inline QPushButton* Button(TMainForm& w, const char* name) { return w.findChild<QPushButton*>(name); }

inline bool FiveEnabled(TMainForm& w, bool expect) {
    for (const char* n : kFive)
        if (Button(w, n)->isEnabled() != expect) return false;
    return true;
}

// A simulated MK on a pseudo-terminal; stopped (and its memory saved) on destruction.
struct Simulator {
    QProcess proc;
    QString link;
    QString saved;
    Simulator(const QString& dir, const QStringList& extra = {}) {
        link = dir + "/mk-port";
        saved = dir + "/sim-saved.trvs";
        proc.start(MKSIM_PATH, QStringList{"--link", link, "--save", saved, "--quiet"} + extra);
        proc.waitForReadyRead(5000);
    }
    void Stop() {
        if (proc.state() == QProcess::Running) {
            ::kill(static_cast<pid_t>(proc.processId()), SIGTERM);
            proc.waitForFinished(5000);
        }
    }
    ~Simulator() { Stop(); }
};

// Counts the opens of a device file (through inotify), to see which ports a program touched.
class OpenWatch {
public:
    explicit OpenWatch(const QString& path) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0) inotify_add_watch(fd_, QFile::encodeName(path).constData(), IN_OPEN);
    }
    ~OpenWatch() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;
    bool Watching() const { return fd_ >= 0; }
    // Opens seen since the watch began.
    int Opens() {
        alignas(inotify_event) char buf[4096];
        ssize_t r;
        while ((r = ::read(fd_, buf, sizeof buf)) > 0)
            for (char* p = buf; p < buf + r;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                if (e->mask & IN_OPEN) ++opens_;
                p += sizeof(inotify_event) + e->len;
            }
        return opens_;
    }

private:
    int fd_;
    int opens_ = 0;
};

// Answers the next real message box with a key press, noting its text and default button.
struct RealBox {
    QString text;
    QString defaultButton;
    QTimer timer;
    explicit RealBox(int key) {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this, key] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            timer.stop();
            text = box->text();
            if (box->defaultButton()) defaultButton = box->defaultButton()->text().remove('&');
            QTest::keyClick(box, static_cast<Qt::Key>(key));
        });
        timer.start();
    }
};

inline void WriteIni(const QString& path, const QString& body) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(body.toUtf8());
}

// A settings file that points the window at the port `device` by hand (automatic search off);
// `common` adds lines to [Common]. Returns the port's number, 0 when it is not in the table.
inline int WritePortIni(const QString& path, const QString& device, const QString& common = {}) {
    platform::PortTable table({device});
    table.Refresh();
    const int port = table.NumberOf(device);
    WriteIni(path, QString("[Common]\nAuto=0\n%1[RS232]\nDevices=%2\nPort=%3\n").arg(common, device).arg(port));
    return port;
}

} // namespace mk::gui::testkit
