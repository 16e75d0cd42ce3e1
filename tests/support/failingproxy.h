// A TCP proxy on 127.0.0.1 to the test server's Unix socket (helpers/stallproxy.py), in a
// process of its own, that fails the network once a client's message holds `trigger`: "stall"
// forwards nothing more and closes nothing, "cut" passes that message on and then closes both
// sides before the answer. The target's test definitions give DRAVELIN_TEST_HELPERS.
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <gtest/gtest.h>

class FailingProxy {
  public:
    FailingProxy(const QString& conninfo, const char* mode, const char* trigger) {
        const auto host = QRegularExpression("host=(\\S+)").match(conninfo);
        const auto port = QRegularExpression("port=(\\d+)").match(conninfo);
        EXPECT_TRUE(host.hasMatch() && port.hasMatch()) << conninfo.toStdString();
        proxy_.start("python3",
                     {DRAVELIN_TEST_HELPERS "/stallproxy.py",
                      host.captured(1) + "/.s.PGSQL." + port.captured(1), mode, trigger});
        EXPECT_TRUE(proxy_.waitForReadyRead(10000)) << "the proxy did not start";
        const QByteArray listening = proxy_.readLine().trimmed();
        conninfo_ = QString(conninfo)
                        .replace(host.captured(0), "host=127.0.0.1")
                        .replace(port.captured(0), "port=" + QString::fromLatin1(listening));
    }
    ~FailingProxy() {
        proxy_.kill();
        proxy_.waitForFinished();
    }
    FailingProxy(const FailingProxy&) = delete;
    FailingProxy& operator=(const FailingProxy&) = delete;
    const QString& conninfo() const { return conninfo_; }

  private:
    QProcess proxy_;
    QString conninfo_;
};
